#include "TasksModel.h"

#include "core/i18n/LocaleProviders.h"

#include "L.h"

#include <QUrl>

namespace sovra {

namespace {

// An invalid, null or unparsable value all give none, which `setDue`, `setStart` and the edit form
// treat as clearing the value.
std::optional<QDateTime> dateOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    const QDateTime time = value.toDateTime();
    if (!time.isValid())
        return std::nullopt;
    return time;
}

// Only an invalid or null value gives none; any other value, empty text included, is taken as its
// string.
std::optional<QString> textOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

// A value that cannot be converted, such as the text "abc", gives none rather than 0.
std::optional<qint64> idOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const qint64 id = value.toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

// Each element can be a TaskAssignee, a map with "email" and an optional "name" (the name falls
// back to the address), or a plain address string. An empty string, or a value that is none of
// these, is skipped.
QList<TaskAssignee> assigneesOf(const QVariantList &values)
{
    QList<TaskAssignee> out;
    for (const QVariant &v : values) {
        // Both checks are needed so that only a variant that actually holds a TaskAssignee takes
        // this path, not one that can merely be converted to it.
        if (v.canConvert<TaskAssignee>() && v.metaType() == QMetaType::fromType<TaskAssignee>()) {
            out.append(v.value<TaskAssignee>());
            continue;
        }
        const QVariantMap map = v.toMap();
        if (!map.isEmpty()) {
            const QString email = map.value(QStringLiteral("email")).toString();
            const QVariant name = map.value(QStringLiteral("name"));
            out.append(TaskAssignee(email, name.isValid() ? name.toString() : email));
        } else if (const QString email = v.toString(); !email.isEmpty()) {
            out.append(TaskAssignee(email, email));
        }
    }
    return out;
}

// A file: URL becomes its local path; a plain path, or a URL of any other scheme, passes through
// unchanged.
QString localPath(const QString &file)
{
    const QUrl url(file);
    return url.isLocalFile() ? url.toLocalFile() : file;
}

} // namespace

TasksModel::TasksModel(QObject *parent) : TasksModel(state::Container::app(), parent) {}

TasksModel::TasksModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container),
      m_rows(new KeyedListModel<TodoItem>([](const TodoItem &t) { return QString::number(t.id()); }, this))
{
    // Without a container the model stays empty, and every action resolves as a success without
    // doing anything.
    if (!m_container)
        return;
    follow(todosProvider, [this] { onState(); });
    // The first read, so the rows and fields are filled before any change of the state arrives.
    onState();
}

// Board falls out of the switch and builds its key from `m_boardId`.
TasksView TasksModel::view() const
{
    switch (m_kind) {
    case Mine:
        return TasksView::mineKey();
    case Personal:
        return TasksView::personalKey();
    case Board:
        break;
    }
    return TasksView::board(m_boardId);
}

void TasksModel::setKind(Kind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    emit viewChanged();
    onState();
}

void TasksModel::setBoardId(qint64 id)
{
    if (id == m_boardId)
        return;
    m_boardId = id;
    emit viewChanged();
    onState();
}

void TasksModel::setView(const TasksView &view)
{
    // `mine` takes precedence over a board id. A personal view keeps the old board id through
    // `value_or`: with board 5 shown, `setView(personal)` keeps 5, so a later board kind returns
    // to board 5.
    const Kind kind = view.mine ? Mine : view.boardId ? Board : Personal;
    const qint64 boardId = view.boardId.value_or(m_boardId);
    if (kind == m_kind && boardId == m_boardId)
        return;
    m_kind = kind;
    m_boardId = boardId;
    emit viewChanged();
    onState();
}

std::shared_ptr<TasksController> TasksModel::controller() const
{
    return m_container ? m_container->notifier(todosProvider) : nullptr;
}

void TasksModel::onState()
{
    if (!m_container)
        return;
    const TasksState &s = m_container->read(todosProvider);
    const TasksView key = view();

    // The rows: a list the change did not touch is the same list as before.
    // An edit of a few tasks: only the rows in the chunks it copied are compared and told.
    static const TaskRows none;
    // A view that is not loaded shows the shared empty rows, and `list` stays null, which marks it
    // as not loaded.
    const TaskRows *list = s.findList(key);
    const TaskRows &items = list ? *list : none;
    // Shared data means the change did not touch this list, so nothing is compared at all.
    if (!items.isSharedWith(m_shown)) {
        const auto changed = items.changedFrom(m_shown);
        // When no partial change can be found, or the model refuses it, the whole model is reset
        // with the new rows.
        if (!changed || !m_rows->replaceRows(*changed))
            m_rows->setItems(items.toList());
        // The shared copy is kept, so the next state can be checked by sharing instead of
        // comparing every row.
        m_shown = items;
    }

    const bool loaded = list != nullptr;
    const bool fetching = s.fetching.contains(key);
    std::optional<ApiError> error;
    if (const auto it = s.listErrors.constFind(key); it != s.listErrors.cend())
        error = *it;
    // One signal covers loaded, fetching and error.
    if (loaded != m_loaded || fetching != m_fetching || error != m_error) {
        m_loaded = loaded;
        m_fetching = fetching;
        m_error = std::move(error);
        emit listStateChanged();
    }

    // The outer check is cheap; the inner one compares the boards by value, so a new but equal
    // board list refreshes the fields without emitting a signal.
    if (!s.boards.isSharedWith(m_boards) || s.personalOpen != m_personalOpen || s.managed != m_managed ||
        s.loading != m_boardsLoading || s.error != m_boardsError) {
        const bool changed = s.boards != m_boards || s.personalOpen != m_personalOpen || s.managed != m_managed ||
                             s.loading != m_boardsLoading || s.error != m_boardsError;
        m_boards = s.boards;
        m_personalOpen = s.personalOpen;
        m_managed = s.managed;
        m_canManage = s.canManage();
        m_boardsLoading = s.loading;
        m_boardsError = s.error;
        if (changed)
            emit boardsChanged();
    }
}

QVariant TasksModel::error() const
{
    return m_error ? QVariant::fromValue(*m_error) : QVariant();
}

QVariant TasksModel::boardsError() const
{
    return m_boardsError ? QVariant::fromValue(*m_boardsError) : QVariant();
}

QVariantList TasksModel::boards() const
{
    return toVariantList(m_boards);
}

// Gives none outside the board kind, or when the board id is not among the boards shown, for
// instance after that board was deleted.
QVariant TasksModel::board() const
{
    if (m_kind != Board)
        return {};
    for (const TaskBoard &b : m_boards)
        if (b.id() == m_boardId)
            return QVariant::fromValue(b);
    return {};
}

QVariant TasksModel::itemById(qint64 id) const
{
    if (!m_container)
        return {};
    return toVariant(m_container->read(todosProvider).itemOf(id));
}

// Gives none for a board id that is not among the boards shown.
QVariant TasksModel::openCount(qint64 boardId) const
{
    for (const TaskBoard &b : m_boards)
        if (b.id() == boardId)
            return toVariant(b.openCount());
    return {};
}

bool TasksModel::managesBoard(const TaskBoard &board) const
{
    return m_container && m_container->read(todosProvider).managesBoard(board);
}

TasksModel::Status TasksModel::statusOf(const TodoItem &task)
{
    switch (taskStatusOf(task)) {
    case TaskStatus::todo:
        return Todo;
    case TaskStatus::doing:
        return Doing;
    case TaskStatus::stuck:
        return Stuck;
    case TaskStatus::done:
        return Done;
    }
    // This return is reached only by a value outside the four cases; `toStatus` and `toPriority`
    // below end the same way.
    return Todo;
}

TasksModel::Priority TasksModel::priorityOf(const TodoItem &task)
{
    if (!task.priority())
        return NoPriority;
    switch (*task.priority()) {
    case TaskPriority::low:
        return Low;
    case TaskPriority::medium:
        return Medium;
    case TaskPriority::high:
        return High;
    case TaskPriority::urgent:
        return Urgent;
    }
    return NoPriority;
}

TaskStatus TasksModel::toStatus(Status status)
{
    switch (status) {
    case Todo:
        return TaskStatus::todo;
    case Doing:
        return TaskStatus::doing;
    case Stuck:
        return TaskStatus::stuck;
    case Done:
        return TaskStatus::done;
    }
    return TaskStatus::todo;
}

std::optional<TaskPriority> TasksModel::toPriority(Priority priority)
{
    switch (priority) {
    case NoPriority:
        return std::nullopt;
    case Low:
        return TaskPriority::low;
    case Medium:
        return TaskPriority::medium;
    case High:
        return TaskPriority::high;
    case Urgent:
        return TaskPriority::urgent;
    }
    return std::nullopt;
}

bool TasksModel::isOverdue(const TodoItem &task) const
{
    return m_container && isTaskOverdue(task, m_container->read(tasksClockProvider));
}

void TasksModel::adopt(const TodoItem &task)
{
    if (auto c = controller())
        c->adopt(task);
}

// ---- actions -------------------------------------------------------------------------------

QCoro::QmlTask TasksModel::act(std::function<QCoro::Task<void>(std::shared_ptr<TasksController>)> op)
{
    // Wraps a void operation into one that gives an invalid QVariant, so that both kinds share
    // `actWithValue`.
    return actWithValue([op = std::move(op)](std::shared_ptr<TasksController> c) -> QCoro::Task<QVariant> {
        co_await op(std::move(c));
        co_return QVariant();
    });
}

QCoro::QmlTask TasksModel::actWithValue(std::function<QCoro::Task<QVariant>(std::shared_ptr<TasksController>)> op)
{
    // The controller and the texts are read when the action is called, so the operation runs on
    // the controller of the session at that moment.
    std::shared_ptr<TasksController> c = controller();
    std::shared_ptr<const L> texts = m_container ? m_container->read(lProvider) : nullptr;
    return toQmlTask(
        [](std::shared_ptr<TasksController> c, std::function<QCoro::Task<QVariant>(std::shared_ptr<TasksController>)> op,
           std::shared_ptr<const L> texts) -> QCoro::Task<ActionResult> {
            // Without a controller or texts, the operation is not run and the result is still a
            // success.
            if (!c || !texts)
                co_return ActionResult::success();
            std::exception_ptr failure;
            QVariant value;
            try {
                value = co_await op(std::move(c));
            } catch (...) {
                failure = std::current_exception();
            }
            // A failure of any kind becomes an ApiError inside the result, built with the texts
            // read at the call, instead of an exception reaching QML.
            if (failure)
                co_return ActionResult::failure(toApiError(failure, *texts));
            co_return ActionResult::success(std::move(value));
        }(std::move(c), std::move(op), std::move(texts)),
        this);
}

QCoro::QmlTask TasksModel::load()
{
    // The view is read now, so a change of view before the task runs does not redirect the load.
    const TasksView key = view();
    return act([key](std::shared_ptr<TasksController> c) { return c->load(key); });
}

QCoro::QmlTask TasksModel::loadBoards()
{
    return act([](std::shared_ptr<TasksController> c) { return c->loadBoards(); });
}

QCoro::QmlTask TasksModel::add(const QString &title, const QVariant &boardId, const QVariant &groupId, Status status,
                               const QVariantList &assignees, const QVariant &dueAt, const QVariant &startAt,
                               const QVariant &note, Priority priority)
{
    NewTask task(title);
    // A board or group that is not given, or that cannot be converted to a number, is left out of
    // the new task.
    task.boardId = idOf(boardId);
    task.groupId = idOf(groupId);
    task.status = toStatus(status);
    task.assignees = assigneesOf(assignees);
    task.dueAt = dateOf(dueAt);
    task.startAt = dateOf(startAt);
    task.note = textOf(note);
    task.priority = toPriority(priority);
    return actWithValue([task](std::shared_ptr<TasksController> c) -> QCoro::Task<QVariant> {
        const TodoItem created = co_await c->add(task);
        co_return QVariant::fromValue(created);
    });
}

QCoro::QmlTask TasksModel::edit(const TodoItem &task, const QVariant &title, const QVariant &note,
                                const QVariant &status, Priority priority, const QVariant &startAt,
                                const QVariant &dueAt, const QVariant &groupId, const QVariant &assignees)
{
    TaskEdit values;
    values.title = textOf(title);
    values.note = textOf(note);
    // The status is set only when QML passes a valid, non-null value; otherwise it is not compared
    // at all.
    if (status.isValid() && !status.isNull())
        values.status = toStatus(Status(status.toInt()));
    // NoPriority becomes none, which `edit` takes as clearing a priority the task has.
    values.priority = toPriority(priority);
    values.startAt = dateOf(startAt);
    values.dueAt = dateOf(dueAt);
    values.groupId = idOf(groupId);
    // Leaving the assignees absent or null means they are not compared, so the form never sends
    // them.
    if (assignees.isValid() && !assignees.isNull())
        values.assignees = assigneesOf(assignees.toList());
    return act([task, values](std::shared_ptr<TasksController> c) { return c->edit(task, values); });
}

QCoro::QmlTask TasksModel::setStatus(const TodoItem &task, Status status)
{
    const TaskStatus s = toStatus(status);
    return act([task, s](std::shared_ptr<TasksController> c) { return c->setStatus(task, s); });
}

QCoro::QmlTask TasksModel::toggle(const TodoItem &task)
{
    return act([task](std::shared_ptr<TasksController> c) { return c->toggle(task); });
}

QCoro::QmlTask TasksModel::setPriority(const TodoItem &task, Priority priority)
{
    const std::optional<TaskPriority> p = toPriority(priority);
    return act([task, p](std::shared_ptr<TasksController> c) { return c->setPriority(task, p); });
}

QCoro::QmlTask TasksModel::setDue(const TodoItem &task, const QVariant &due)
{
    const std::optional<QDateTime> d = dateOf(due);
    return act([task, d](std::shared_ptr<TasksController> c) { return c->setDue(task, d); });
}

QCoro::QmlTask TasksModel::setStart(const TodoItem &task, const QVariant &start)
{
    const std::optional<QDateTime> d = dateOf(start);
    return act([task, d](std::shared_ptr<TasksController> c) { return c->setStart(task, d); });
}

QCoro::QmlTask TasksModel::moveToGroup(const TodoItem &task, qint64 groupId)
{
    return act([task, groupId](std::shared_ptr<TasksController> c) { return c->moveToGroup(task, groupId); });
}

QCoro::QmlTask TasksModel::setAssignees(const TodoItem &task, const QVariantList &assignees)
{
    const QList<TaskAssignee> list = assigneesOf(assignees);
    return act([task, list](std::shared_ptr<TasksController> c) { return c->setAssignees(task, list); });
}

QCoro::QmlTask TasksModel::removeAssignee(const TodoItem &task, const QString &email)
{
    return act([task, email](std::shared_ptr<TasksController> c) { return c->removeAssignee(task, email); });
}

QCoro::QmlTask TasksModel::remove(const TodoItem &task)
{
    return act([task](std::shared_ptr<TasksController> c) { return c->remove(task); });
}

QCoro::QmlTask TasksModel::addChecklistItem(qint64 taskId, const QString &title)
{
    return act([taskId, title](std::shared_ptr<TasksController> c) { return c->addChecklistItem(taskId, title); });
}

QCoro::QmlTask TasksModel::toggleChecklistItem(qint64 taskId, const ChecklistItem &item)
{
    return act([taskId, item](std::shared_ptr<TasksController> c) { return c->toggleChecklistItem(taskId, item); });
}

QCoro::QmlTask TasksModel::removeChecklistItem(qint64 taskId, const ChecklistItem &item)
{
    return act([taskId, item](std::shared_ptr<TasksController> c) { return c->removeChecklistItem(taskId, item); });
}

QCoro::QmlTask TasksModel::uploadAttachment(qint64 taskId, const QString &file, const QString &fileName)
{
    // Converted here, so the controller receives a plain local path.
    const QString path = localPath(file);
    return act([taskId, path, fileName](std::shared_ptr<TasksController> c) {
        return c->uploadAttachment(taskId, path, fileName);
    });
}

QCoro::QmlTask TasksModel::removeAttachment(qint64 taskId, qint64 attachmentId)
{
    return act([taskId, attachmentId](std::shared_ptr<TasksController> c) {
        return c->removeAttachment(taskId, attachmentId);
    });
}

QCoro::QmlTask TasksModel::addBoard(const QString &name, const QVariant &domain)
{
    // A domain that is null or absent gives a board without a domain.
    const std::optional<QString> d = textOf(domain);
    return actWithValue([name, d](std::shared_ptr<TasksController> c) -> QCoro::Task<QVariant> {
        const TaskBoard board = co_await c->addBoard(name, d);
        co_return QVariant::fromValue(board);
    });
}

QCoro::QmlTask TasksModel::renameBoard(const TaskBoard &board, const QString &name)
{
    return act([board, name](std::shared_ptr<TasksController> c) { return c->renameBoard(board, name); });
}

QCoro::QmlTask TasksModel::deleteBoard(const TaskBoard &board)
{
    return act([board](std::shared_ptr<TasksController> c) { return c->deleteBoard(board); });
}

QCoro::QmlTask TasksModel::addGroup(const TaskBoard &board, const QString &name, const QString &color)
{
    return actWithValue([board, name, color](std::shared_ptr<TasksController> c) -> QCoro::Task<QVariant> {
        const TaskGroup group = co_await c->addGroup(board, name, color);
        co_return QVariant::fromValue(group);
    });
}

QCoro::QmlTask TasksModel::updateGroup(const TaskGroup &group, const QVariant &name, const QVariant &color)
{
    // A name or color that is null gives none and passes as such to `updateGroup`.
    const std::optional<QString> n = textOf(name);
    const std::optional<QString> col = textOf(color);
    return act([group, n, col](std::shared_ptr<TasksController> c) { return c->updateGroup(group, n, col); });
}

QCoro::QmlTask TasksModel::deleteGroup(const TaskGroup &group)
{
    return act([group](std::shared_ptr<TasksController> c) { return c->deleteGroup(group); });
}

} // namespace sovra
