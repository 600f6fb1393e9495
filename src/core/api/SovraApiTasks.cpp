// Personal tasks and shared boards: tasks, checklists, attachments, updates, boards
// and their groups.
#include "SovraApi.h"

#include "core/api/models/JsonRead.h"

namespace sovra {

namespace {
QString num(qint64 n) { return QString::number(n); }
// Base path shared by every call on a single task, including its checklist, attachments and
// updates.
QString todoPath(qint64 id) { return QStringLiteral("/todos/") + num(id); }
} // namespace

QCoro::Task<QList<TodoItem>> SovraApi::todos(std::optional<qint64> board, std::optional<QString> scope)
{
    const auto c = m_client;
    QueryParams query;
    // Each filter is sent only when the optional holds a value. Unlike search, a scope holding an
    // empty string is still sent.
    if (board)
        query.append({QStringLiteral("board"), num(*board)});
    if (scope)
        query.append({QStringLiteral("scope"), *scope});
    auto request = c->get(QStringLiteral("/todos"), {.query = std::move(query)});
    const ApiResult r = co_await std::move(request);
    co_return recordsOf<TodoItem>(dataList(r));
}

QCoro::Task<BoardsOverview> SovraApi::boards()
{
    const auto c = m_client;
    auto request = c->get(QStringLiteral("/boards"));
    const ApiResult r = co_await std::move(request);
    BoardsOverview out;
    out.boards = recordsOf<TaskBoard>(dataList(r));
    if (r.meta)
        for (const QJsonValue &domain : json::array(*r.meta, "managed"))
            if (auto text = json::textForm(domain))
                out.managed.append(*text);
    // personalOpen comes from the meta through metaCount.
    out.personalOpen = metaCount(r, QStringLiteral("personal_open"));
    co_return out;
}

QCoro::Task<TodoItem> SovraApi::createTodo(NewTodo todo)
{
    const auto c = m_client;
    // Title and status are always sent. The other fields are sent only when set, and assignees
    // only when the list is non-empty.
    JsonBody body{{QStringLiteral("title"), todo.title}};
    if (todo.note)
        body.add(QStringLiteral("note"), *todo.note);
    // Times go through taskTimeText, and status and priority through wireName, so the wire format
    // is decided in those helpers.
    if (todo.startAt)
        body.add(QStringLiteral("start_at"), taskTimeText(*todo.startAt));
    if (todo.dueAt)
        body.add(QStringLiteral("due_at"), taskTimeText(*todo.dueAt));
    if (todo.boardId)
        body.add(QStringLiteral("board_id"), *todo.boardId);
    if (todo.groupId)
        body.add(QStringLiteral("group_id"), *todo.groupId);
    if (!todo.assigneeEmails.isEmpty())
        body.add(QStringLiteral("assignee_emails"), QJsonArray::fromStringList(todo.assigneeEmails));
    body.add(QStringLiteral("status"), wireName(todo.status));
    if (todo.priority)
        body.add(QStringLiteral("priority"), wireName(*todo.priority));
    auto request = c->post(QStringLiteral("/todos"), {.body = std::move(body)});
    const ApiResult r = co_await std::move(request);
    co_return TodoItem::parse(dataObject(r));
}

QCoro::Task<TodoItem> SovraApi::updateTodo(qint64 id, TodoChanges changes)
{
    const auto c = m_client;
    JsonBody body;
    if (changes.title)
        body.add(QStringLiteral("title"), *changes.title);
    if (changes.note)
        body.add(QStringLiteral("note"), *changes.note);
    if (changes.status)
        body.add(QStringLiteral("status"), wireName(*changes.status));
    // Each clear flag wins over its value and sends JSON null. With clearDue true and dueAt set,
    // the body holds due_at:null. Priority and start work the same way.
    if (changes.clearPriority)
        body.add(QStringLiteral("priority"), QJsonValue::Null);
    else if (changes.priority)
        body.add(QStringLiteral("priority"), wireName(*changes.priority));
    if (changes.clearStart)
        body.add(QStringLiteral("start_at"), QJsonValue::Null);
    else if (changes.startAt)
        body.add(QStringLiteral("start_at"), taskTimeText(*changes.startAt));
    if (changes.clearDue)
        body.add(QStringLiteral("due_at"), QJsonValue::Null);
    else if (changes.dueAt)
        body.add(QStringLiteral("due_at"), taskTimeText(*changes.dueAt));
    // groupId has no clear flag, so a group cannot be removed through this call.
    if (changes.groupId)
        body.add(QStringLiteral("group_id"), *changes.groupId);
    // Unlike createTodo, an engaged but empty list is sent as [], distinct from leaving assignees
    // out.
    if (changes.assigneeEmails)
        body.add(QStringLiteral("assignee_emails"), QJsonArray::fromStringList(*changes.assigneeEmails));
    auto request = c->patch(todoPath(id), {.body = std::move(body)});
    const ApiResult r = co_await std::move(request);
    co_return TodoItem::parse(dataObject(r));
}

QCoro::Task<void> SovraApi::deleteTodo(qint64 id)
{
    const auto c = m_client;
    auto request = c->del(todoPath(id));
    co_await std::move(request);
}

// Each checklist call returns the whole parent task parsed from the reply, not just the item.
QCoro::Task<TodoItem> SovraApi::addChecklistItem(qint64 taskId, QString title)
{
    const auto c = m_client;
    auto request = c->post(todoPath(taskId) + QStringLiteral("/checklist"),
        {.body = JsonBody{{QStringLiteral("title"), title}}});
    const ApiResult r = co_await std::move(request);
    co_return TodoItem::parse(dataObject(r));
}

QCoro::Task<TodoItem> SovraApi::updateChecklistItem(qint64 taskId, qint64 itemId, bool done)
{
    const auto c = m_client;
    auto request = c->patch(todoPath(taskId) + QStringLiteral("/checklist/") + num(itemId),
        {.body = JsonBody{{QStringLiteral("done"), done}}});
    const ApiResult r = co_await std::move(request);
    co_return TodoItem::parse(dataObject(r));
}

QCoro::Task<TodoItem> SovraApi::removeChecklistItem(qint64 taskId, qint64 itemId)
{
    const auto c = m_client;
    auto request = c->del(todoPath(taskId) + QStringLiteral("/checklist/") + num(itemId));
    const ApiResult r = co_await std::move(request);
    co_return TodoItem::parse(dataObject(r));
}

// The upload returns the whole task after the change, as removeAttachment does.
QCoro::Task<TodoItem> SovraApi::uploadTaskAttachment(qint64 taskId, MultipartForm form)
{
    const auto c = m_client;
    auto request =
        c->post(todoPath(taskId) + QStringLiteral("/attachments"), {.body = std::move(form)});
    const ApiResult r = co_await std::move(request);
    co_return TodoItem::parse(dataObject(r));
}

// The file is written to target and the download's result is passed straight back.
QCoro::Task<SavedFile> SovraApi::taskAttachment(qint64 taskId, qint64 attachmentId, FileTarget target)
{
    const auto c = m_client;
    auto request = c->download(todoPath(taskId) + QStringLiteral("/attachments/") + num(attachmentId), std::move(target));
    co_return co_await std::move(request);
}

QCoro::Task<TodoItem> SovraApi::removeAttachment(qint64 taskId, qint64 attachmentId)
{
    const auto c = m_client;
    auto request = c->del(todoPath(taskId) + QStringLiteral("/attachments/") + num(attachmentId));
    const ApiResult r = co_await std::move(request);
    co_return TodoItem::parse(dataObject(r));
}

// Each element of the data list becomes one TaskUpdate record.
QCoro::Task<QList<TaskUpdate>> SovraApi::taskUpdates(qint64 taskId)
{
    const auto c = m_client;
    auto request = c->get(todoPath(taskId) + QStringLiteral("/updates"));
    const ApiResult r = co_await std::move(request);
    co_return recordsOf<TaskUpdate>(dataList(r));
}

QCoro::Task<TaskUpdate> SovraApi::addTaskUpdate(qint64 taskId, QString text)
{
    const auto c = m_client;
    auto request = c->post(todoPath(taskId) + QStringLiteral("/updates"),
        {.body = JsonBody{{QStringLiteral("body"), text}}});
    const ApiResult r = co_await std::move(request);
    co_return TaskUpdate::parse(dataObject(r));
}

// The reply is awaited only so that a failure surfaces; its body is not read.
QCoro::Task<void> SovraApi::deleteTaskUpdate(qint64 taskId, qint64 updateId)
{
    const auto c = m_client;
    auto request = c->del(todoPath(taskId) + QStringLiteral("/updates/") + num(updateId));
    co_await std::move(request);
}

QCoro::Task<TaskBoard> SovraApi::createBoard(QString name, std::optional<QString> domain)
{
    const auto c = m_client;
    JsonBody body{{QStringLiteral("name"), name}};
    // The domain is sent only when the optional is set.
    if (domain)
        body.add(QStringLiteral("domain"), *domain);
    auto request = c->post(QStringLiteral("/boards"), {.body = std::move(body)});
    const ApiResult r = co_await std::move(request);
    co_return TaskBoard::parse(dataObject(r));
}

QCoro::Task<TaskBoard> SovraApi::updateBoard(qint64 id, QString name)
{
    const auto c = m_client;
    auto request = c->patch(
        QStringLiteral("/boards/") + num(id), {.body = JsonBody{{QStringLiteral("name"), name}}});
    const ApiResult r = co_await std::move(request);
    co_return TaskBoard::parse(dataObject(r));
}

QCoro::Task<void> SovraApi::deleteBoard(qint64 id)
{
    const auto c = m_client;
    auto request = c->del(QStringLiteral("/boards/") + num(id));
    co_await std::move(request);
}

QCoro::Task<TaskGroup> SovraApi::createGroup(qint64 boardId, QString name, QString color)
{
    const auto c = m_client;
    // Name and color are always sent, even when empty.
    auto request = c->post(QStringLiteral("/boards/") + num(boardId) + QStringLiteral("/groups"),
        {.body = JsonBody{{QStringLiteral("name"), name}, {QStringLiteral("color"), color}}});
    const ApiResult r = co_await std::move(request);
    co_return TaskGroup::parse(dataObject(r));
}

QCoro::Task<TaskGroup> SovraApi::updateGroup(
    qint64 id, std::optional<QString> name, std::optional<QString> color)
{
    const auto c = m_client;
    JsonBody body;
    // Only the set fields are sent. The group is addressed by its own id under "/groups/", without
    // its board.
    if (name)
        body.add(QStringLiteral("name"), *name);
    if (color)
        body.add(QStringLiteral("color"), *color);
    auto request = c->patch(QStringLiteral("/groups/") + num(id), {.body = std::move(body)});
    const ApiResult r = co_await std::move(request);
    co_return TaskGroup::parse(dataObject(r));
}

QCoro::Task<void> SovraApi::deleteGroup(qint64 id)
{
    const auto c = m_client;
    auto request = c->del(QStringLiteral("/groups/") + num(id));
    co_await std::move(request);
}

} // namespace sovra
