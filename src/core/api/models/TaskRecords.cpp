#include "core/api/models/TaskRecords.h"

#include <algorithm>

namespace sovra {

// ---- TaskStatus, TaskPriority ---------------------------------------------

QString wireName(TaskStatus status)
{
    switch (status) {
    case TaskStatus::todo:
        return QStringLiteral("todo");
    case TaskStatus::doing:
        return QStringLiteral("doing");
    case TaskStatus::stuck:
        return QStringLiteral("stuck");
    case TaskStatus::done:
        return QStringLiteral("done");
    }
    return QStringLiteral("todo");
}

TaskStatus parseTaskStatus(QStringView name)
{
    if (name == u"doing")
        return TaskStatus::doing;
    if (name == u"stuck")
        return TaskStatus::stuck;
    if (name == u"done")
        return TaskStatus::done;
    return TaskStatus::todo;
}

QString toString(TaskStatus status)
{
    return QStringLiteral("TaskStatus.") + wireName(status);
}

QDebug operator<<(QDebug dbg, TaskStatus status)
{
    // The saver restores the stream's quoting and spacing when it goes out of scope, so noquote
    // and nospace apply to this value only.
    QDebugStateSaver saver(dbg);
    dbg.noquote().nospace() << toString(status);
    return dbg;
}

QString wireName(TaskPriority priority)
{
    switch (priority) {
    case TaskPriority::low:
        return QStringLiteral("low");
    case TaskPriority::medium:
        return QStringLiteral("medium");
    case TaskPriority::high:
        return QStringLiteral("high");
    case TaskPriority::urgent:
        return QStringLiteral("urgent");
    }
    return QStringLiteral("low");
}

std::optional<TaskPriority> parseTaskPriority(QStringView name)
{
    // Matching against wireName keeps parsing and writing in step. For example, "high" gives high,
    // while "High" or an empty text matches nothing and gives none.
    for (TaskPriority p : allTaskPriorities) {
        if (name == wireName(p))
            return p;
    }
    return std::nullopt;
}

QString toString(TaskPriority priority)
{
    return QStringLiteral("TaskPriority.") + wireName(priority);
}

QDebug operator<<(QDebug dbg, TaskPriority priority)
{
    QDebugStateSaver saver(dbg);
    dbg.noquote().nospace() << toString(priority);
    return dbg;
}

// ---- small records ---------------------------------------------------------

namespace {

std::optional<TaskAssignee> personOf(const QJsonValue &v)
{
    // Null, text, numbers and a missing key all give none rather than an empty person.
    if (!v.isObject())
        return std::nullopt;
    return TaskAssignee::parse(v.toObject());
}

} // namespace

TaskAssignee TaskAssignee::parse(const QJsonObject &json)
{
    QString email = json::text(json, "email");
    QJsonValue name = json::at(json, "name");
    // Without a name the email stands in for it, so {"email": "a@b"} gives name "a@b".
    if (json::isAbsent(name))
        return TaskAssignee(email, email);
    return TaskAssignee(std::move(email), json::valueText(name));
}

ChecklistItem ChecklistItem::parse(const QJsonObject &json)
{
    // A missing id or sort becomes 0, and a missing is_done reads through json::flag.
    return ChecklistItem(json::integer(json, "id", 0), json::text(json, "title"), json::flag(json, "is_done"),
                         json::integer(json, "sort", 0));
}

TaskAttachment TaskAttachment::parse(const QJsonObject &json)
{
    Fields f;
    f.id = json::integer(json, "id", 0);
    f.name = json::text(json, "name");
    f.mime = json::textOrNone(json, "mime");
    f.size = json::integer(json, "size", 0);
    return TaskAttachment(std::move(f));
}

TaskUpdate TaskUpdate::parse(const QJsonObject &json)
{
    Fields f;
    f.id = json::integer(json, "id", 0);
    f.body = json::text(json, "body");
    f.author = personOf(json::at(json, "author"));
    f.mine = json::flag(json, "mine");
    f.createdAt = json::date(json, "created_at");
    return TaskUpdate(std::move(f));
}

TaskGroup TaskGroup::parse(const QJsonObject &json)
{
    return TaskGroup(json::integer(json, "id", 0), json::integer(json, "board_id", 0), json::text(json, "name"),
                     json::textOrNone(json, "color"), json::integer(json, "sort", 0));
}

// ---- TaskBoard -------------------------------------------------------------

TaskBoard TaskBoard::parse(const QJsonObject &json)
{
    Fields f;
    f.id = json::integer(json, "id", 0);
    f.name = json::text(json, "name");
    f.domain = json::text(json, "domain");
    f.color = json::textOrNone(json, "color");
    f.sort = json::integer(json, "sort", 0);
    // The counts have no fallback, so a missing key stays none in QML instead of showing 0.
    f.openCount = json::integer(json, "open_count");
    f.doneCount = json::integer(json, "done_count");
    f.canManage = json::flag(json, "can_manage");
    f.groups = json::list<TaskGroup>(json, "groups");
    return TaskBoard(std::move(f));
}

TaskBoard TaskBoard::copyWith(const Changes &c) const
{
    // The whole Fields is copied, so every field except groups carries over unchanged.
    Fields f = m;
    if (c.groups)
        f.groups = *c.groups;
    return TaskBoard(std::move(f));
}

// ---- TodoItem --------------------------------------------------------------

TodoItem::TodoItem()
{
    // Every default item shares this one empty Fields, so m is never null and each getter can
    // dereference it without a check.
    static const std::shared_ptr<const Fields> empty = std::make_shared<const Fields>();
    m = empty;
}

TodoItem TodoItem::parse(const QJsonObject &json)
{
    Fields f;
    f.id = json::integer(json, "id", 0);
    f.title = json::text(json, "title");
    f.note = json::textOrNone(json, "note");
    f.dueAt = json::date(json, "due_at");
    f.startAt = json::date(json, "start_at");
    f.doneAt = json::date(json, "done_at");
    f.sort = json::integer(json, "sort", 0);
    // There is no fallback here, so a task without board_id or group_id keeps them as none.
    f.boardId = json::integer(json, "board_id");
    f.groupId = json::integer(json, "group_id");
    if (const auto status = json::textOrNone(json, "status"))
        f.status = parseTaskStatus(*status);
    if (const auto priority = json::textOrNone(json, "priority"))
        f.priority = parseTaskPriority(*priority);
    f.assigneeEmail = json::textOrNone(json, "assignee_email");
    f.assigneeName = json::textOrNone(json, "assignee_name");
    f.assignedToMe = json::flag(json, "assigned_to_me");
    f.assignees = json::list<TaskAssignee>(json, "assignees");
    f.author = personOf(json::at(json, "author"));
    f.updatesCount = json::integer(json, "updates_count", 0);
    f.checklist = json::list<ChecklistItem>(json, "checklist");
    f.attachments = json::list<TaskAttachment>(json, "attachments");
    return TodoItem(std::move(f));
}

TodoItem TodoItem::copyWith(const Changes &c) const
{
    // The copy gives the new item its own Fields, so the original and any lists that share its
    // pointer stay as they were.
    Fields f = *m;
    if (c.clearDue)
        f.dueAt.reset();
    else if (c.dueAt)
        f.dueAt = c.dueAt;
    if (c.clearStart)
        f.startAt.reset();
    else if (c.startAt)
        f.startAt = c.startAt;
    if (c.clearDone)
        f.doneAt.reset();
    else if (c.doneAt)
        f.doneAt = c.doneAt;
    if (c.clearPriority)
        f.priority.reset();
    else if (c.priority)
        f.priority = c.priority;
    // There is no clear flag for groupId, so copyWith can move a task to another group but cannot
    // remove it from one.
    if (c.groupId)
        f.groupId = c.groupId;
    if (c.status)
        f.status = *c.status;
    if (c.updatesCount)
        f.updatesCount = *c.updatesCount;
    if (c.checklist)
        f.checklist = *c.checklist;
    // Given assignees [{x@y, X}, {z@w, Z}], the summary becomes email x@y and name X. assignedToMe
    // is left as it was.
    if (c.assignees) {
        f.assignees = *c.assignees;
        if (f.assignees.isEmpty()) {
            f.assigneeEmail.reset();
            f.assigneeName.reset();
        } else {
            f.assigneeEmail = f.assignees.first().email();
            f.assigneeName = f.assignees.first().name();
        }
    }
    return TodoItem(std::move(f));
}

qint64 TodoItem::checklistDone() const
{
    // The checklist is counted again on every call, and an empty checklist gives 0.
    return std::count_if(m->checklist.cbegin(), m->checklist.cend(), [](const ChecklistItem &i) { return i.isDone(); });
}

} // namespace sovra
