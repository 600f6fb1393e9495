// Tasks: personal lists and shared boards with groups, checklists, attachments and updates.
#include "TaskJson.h"

#include "Json.h"
#include "Routes.h"

#include <QRegularExpression>

#include <algorithm>

namespace sovra::standin {

namespace {

// Accepted statuses. "done" is the only one that sets done_at and counts toward done_count, and
// the seed probe cycles through them in this order.
const QStringList kStatuses = {QStringLiteral("todo"), QStringLiteral("doing"), QStringLiteral("stuck"), QStringLiteral("done")};
// Accepted priorities. A task without one stores empty text, which is written out as null.
const QStringList kPriorities = {QStringLiteral("low"), QStringLiteral("medium"), QStringLiteral("high"), QStringLiteral("urgent")};

// True only when the session has a company and the domain belongs to that same company. A domain
// of no company, or a session without one, gives false.
bool inCompany(DemoState &st, const Session &s, const QString &domain)
{
    const Company *c = companyOfSession(st, s);
    return c && st.companyOfDomain(domain) == c;
}

// The session may change this task (see it, edit it, add to it).
bool canTouch(DemoState &st, const Session &s, const Todo &t)
{
    // Personal tasks (board 0) are open to their author and to any assignee. Board tasks are open
    // to every session of the company that owns the board's domain, assigned or not.
    if (t.boardId == 0)
        return t.author == s.email || t.assignees.contains(s.email);
    const TaskBoard *b = findBoard(st, t.boardId);
    return b && inCompany(st, s, b->domain);
}

// Company membership is checked first, so the board's owner loses management after leaving the
// company. After that, the owner or anyone who manages the company qualifies.
bool canManageBoard(DemoState &st, const Session &s, const TaskBoard &b)
{
    if (!inCompany(st, s, b.domain))
        return false;
    if (b.owner == s.email)
        return true;
    const Company *c = companyOfSession(st, s);
    return c && managesCompany(st, s, *c);
}

// Assignees of a personal task may change it but not delete it. On a board, the author or anyone
// who may manage the board may delete.
bool canDelete(DemoState &st, const Session &s, const Todo &t)
{
    if (t.boardId == 0)
        return t.author == s.email;
    const TaskBoard *b = findBoard(st, t.boardId);
    return b && (t.author == s.email || canManageBoard(st, s, *b));
}

Todo *findTodo(DemoState &st, int id)
{
    for (Todo &t : st.todos) {
        if (t.id == id)
            return &t;
    }
    return nullptr;
}

// Searches the groups of every board and returns the first match. boardOut receives its board and
// is left untouched when no group matches.
TaskGroup *findGroup(DemoState &st, int id, TaskBoard **boardOut = nullptr)
{
    for (TaskBoard &b : st.boards) {
        for (TaskGroup &g : b.groups) {
            if (g.id == id) {
                if (boardOut)
                    *boardOut = &b;
                return &g;
            }
        }
    }
    return nullptr;
}

// Reads a time member: absent -> unchanged, null -> cleared, text -> parsed. False on a bad value.
bool readTime(const QJsonObject &body, const char *key, QDateTime *out)
{
    const QJsonValue v = body.value(QLatin1String(key));
    if (v.isUndefined())
        return true;
    if (v.isNull()) {
        *out = QDateTime();
        return true;
    }
    // Parsed by json::parseTime; text it cannot read gives an invalid time, which rejects the
    // whole request.
    const QDateTime t = json::parseTime(v.toString());
    if (!t.isValid())
        return false;
    *out = t.toUTC();
    return true;
}

// Checks the assignee list: every address a person of the company. False with the bad address.
bool readAssignees(DemoState &st, const Session &s, const QJsonValue &v, QStringList *out, QString *bad)
{
    // A value that is not an array reports "(not a list)" in place of an address.
    if (!v.isArray()) {
        *bad = QStringLiteral("(not a list)");
        return false;
    }
    const Company *c = companyOfSession(st, s);
    QStringList list;
    for (const QJsonValue &e : v.toArray()) {
        // Addresses are trimmed and lower-cased, and each is kept once in first-seen order:
        // ["A@x", "a@x "] gives one entry.
        const QString email = e.toString().trimmed().toLower();
        const Person *p = st.person(email);
        // A session without a company rejects every address, while an empty array passes and
        // clears the list. *out is written only on success, so a failed check leaves the task's
        // assignees as they were.
        if (!p || !c || p->companyId != c->id) {
            *bad = e.toString();
            return false;
        }
        if (!list.contains(email))
            list << email;
    }
    *out = list;
    return true;
}

// The failure scripted for the action (probe "tasks/fail"), using up one of its calls.
std::optional<int> takeTaskFailure(DemoState &st, const QString &action)
{
    // A scripted status of 0 never fires. A positive count goes down by one per use and is erased
    // at zero, while -1 never counts down. With times 2, the first call returns the status and
    // leaves 1, the second returns it and erases the entry, and the third returns nothing.
    auto it = st.taskFailures.find(action);
    if (it == st.taskFailures.end() || it->status == 0)
        return std::nullopt;
    const int status = it->status;
    if (it->times > 0 && --it->times == 0)
        st.taskFailures.erase(it);
    return status;
}

// A task route under its action's scripted failure and hold: a failure answers in place of
// the route (nothing changes); a hold keeps the answer, failure or not, until it is released.
RouteHandler scripted(DemoState &st, const QString &action, RouteHandler handler)
{
    // This wrapper runs outside authed, so a scripted failure answers even a request without a
    // valid token. The route itself is not called, which means nothing in the demo state changes.
    return [&st, action, handler = std::move(handler)](const RouteContext &ctx) {
        const std::optional<int> status = takeTaskFailure(st, action);
        ScriptedReply reply;
        if (!status) {
            reply = handler(ctx);
        } else if (*status == 200) {
            // What a captive portal answers in the service's place: 200 with a page.
            reply.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("text/html; charset=utf-8")});
            reply.body = QByteArrayLiteral("<!DOCTYPE html><html><body><h1>Sign in to the network</h1></body></html>");
        } else {
            reply = envelope::error(*status, QStringLiteral("Scripted failure (%1).").arg(action));
        }
        // The hold is used up by the first request of the action. The route has already run and
        // changed the state; only its answer is parked by deliver until a reply releases
        // heldKey(action).
        if (st.taskHolds.remove(action))
            reply.hold = heldKey(action);
        return reply;
    };
}

ScriptedReply taskNotFound()
{
    return envelope::error(404, QStringLiteral("Task not found."));
}

// 403 with the code "forbidden", shared by the task routes for a task the session may see but not
// change.
ScriptedReply forbidden()
{
    return envelope::error(403, QStringLiteral("You do not have permission for this task."), QStringLiteral("forbidden"));
}

// Shared check of the routes under "/todos/{id}".
Todo *touchable(DemoState &st, const RouteContext &ctx, const Session &s, ScriptedReply *failure)
{
    Todo *t = findTodo(st, ctx.param(QStringLiteral("id")).toInt());
    if (!t) {
        *failure = taskNotFound();
        return nullptr;
    }
    if (!canTouch(st, s, *t)) {
        *failure = t->boardId == 0 ? taskNotFound() : forbidden();
        return nullptr;
    }
    return t;
}

} // namespace

// A fixed list checked by the probes. Its order is the order named in the probes' error message
// and the order a release of every action walks.
const QStringList &taskActions()
{
    static const QStringList actions{
        QStringLiteral("boards"),        QStringLiteral("list"),          QStringLiteral("create"),
        QStringLiteral("edit"),          QStringLiteral("delete"),        QStringLiteral("checklist_add"),
        QStringLiteral("checklist_toggle"), QStringLiteral("checklist_remove"), QStringLiteral("attach"),
        QStringLiteral("download"),      QStringLiteral("detach"),        QStringLiteral("updates"),
        QStringLiteral("update_add"),    QStringLiteral("update_remove"), QStringLiteral("board_add"),
        QStringLiteral("board_rename"),  QStringLiteral("board_delete"),  QStringLiteral("group_add"),
        QStringLiteral("group_update"),  QStringLiteral("group_delete")};
    return actions;
}

// The same prefix is used when a task answer is parked (reply.hold) and when the release probe
// names keys in reply.release, so the two must match.
QString heldKey(const QString &action)
{
    return QStringLiteral("tasks/") + action;
}

TaskBoard *findBoard(DemoState &st, int id)
{
    for (TaskBoard &b : st.boards) {
        if (b.id == id)
            return &b;
    }
    return nullptr;
}

// The name falls back to the address when the person has no display name.
QJsonObject assigneeJson(DemoState &st, const QString &email)
{
    const QString name = st.displayName(email);
    return QJsonObject{{QStringLiteral("email"), email}, {QStringLiteral("name"), name.isEmpty() ? email : name}};
}

// "me" decides assigned_to_me, and assignee_email and assignee_name carry only the first assignee.
// Board and group ids of 0 are written as null. Each attachment's url follows the download route's
// path, so the client can fetch it unchanged.
QJsonObject todoJson(DemoState &st, const Todo &t, const QString &me)
{
    QJsonArray assignees, checklist, attachments;
    for (const QString &a : t.assignees)
        assignees.append(assigneeJson(st, a));
    for (const ChecklistItem &c : t.checklist)
        checklist.append(QJsonObject{{QStringLiteral("id"), c.id},
                                     {QStringLiteral("title"), c.title},
                                     {QStringLiteral("is_done"), c.done},
                                     {QStringLiteral("sort"), c.sort}});
    for (const TaskAttachment &a : t.attachments)
        attachments.append(QJsonObject{{QStringLiteral("id"), a.id},
                                       {QStringLiteral("name"), a.name},
                                       {QStringLiteral("mime"), a.mime},
                                       {QStringLiteral("size"), int(a.data.size())},
                                       {QStringLiteral("url"), kMail + QStringLiteral("/todos/%1/attachments/%2").arg(t.id).arg(a.id)}});
    const QString first = t.assignees.value(0);
    return QJsonObject{
        {QStringLiteral("id"), t.id},
        {QStringLiteral("title"), t.title},
        {QStringLiteral("note"), t.hasNote ? QJsonValue(t.note) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("due_at"), json::time(t.dueAt)},
        {QStringLiteral("start_at"), json::time(t.startAt)},
        {QStringLiteral("done_at"), json::time(t.doneAt)},
        {QStringLiteral("sort"), t.sort},
        {QStringLiteral("board_id"), t.boardId > 0 ? QJsonValue(t.boardId) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("group_id"), t.groupId > 0 ? QJsonValue(t.groupId) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("status"), t.status},
        {QStringLiteral("priority"), json::textOrNull(t.priority)},
        {QStringLiteral("assignee_email"), json::textOrNull(first)},
        {QStringLiteral("assignee_name"), first.isEmpty() ? QJsonValue(QJsonValue::Null) : assigneeJson(st, first).value(QStringLiteral("name"))},
        {QStringLiteral("assigned_to_me"), t.assignees.contains(me)},
        {QStringLiteral("assignees"), assignees},
        {QStringLiteral("author"), t.author.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(assigneeJson(st, t.author))},
        {QStringLiteral("updates_count"), int(t.updates.size())},
        {QStringLiteral("checklist"), checklist},
        {QStringLiteral("attachments"), attachments},
        {QStringLiteral("created_at"), json::time(t.createdAt)},
    };
}

QJsonObject groupJson(const TaskGroup &g)
{
    return QJsonObject{{QStringLiteral("id"), g.id},
                       {QStringLiteral("board_id"), g.boardId},
                       {QStringLiteral("name"), g.name},
                       {QStringLiteral("color"), json::textOrNull(g.color)},
                       {QStringLiteral("sort"), g.sort}};
}

QJsonObject boardJson(DemoState &st, const TaskBoard &b, bool canManage)
{
    int open = 0, done = 0;
    for (const Todo &t : st.todos) {
        if (t.boardId != b.id)
            continue;
        (t.status == QLatin1String("done") ? done : open) += 1;
    }
    QJsonArray groups;
    // The groups are sorted on a copy, so the board's stored group order is left as it is.
    QList<TaskGroup> sorted = b.groups;
    std::sort(sorted.begin(), sorted.end(), [](const TaskGroup &x, const TaskGroup &y) { return x.sort < y.sort; });
    for (const TaskGroup &g : sorted)
        groups.append(groupJson(g));
    return QJsonObject{{QStringLiteral("id"), b.id},
                       {QStringLiteral("name"), b.name},
                       {QStringLiteral("domain"), b.domain},
                       {QStringLiteral("color"), json::textOrNull(b.color)},
                       {QStringLiteral("sort"), b.sort},
                       {QStringLiteral("open_count"), open},
                       {QStringLiteral("done_count"), done},
                       {QStringLiteral("can_manage"), canManage},
                       {QStringLiteral("groups"), groups}};
}

// Group id ascending (0, the personal tasks, first), then sort, then id to break ties, so equal
// sort values still come out in a fixed order.
QList<Todo *> sortedTasks(QList<Todo *> list)
{
    std::sort(list.begin(), list.end(), [](const Todo *a, const Todo *b) {
        if (a->groupId != b->groupId)
            return a->groupId < b->groupId;
        return a->sort != b->sort ? a->sort < b->sort : a->id < b->id;
    });
    return list;
}

void registerTaskRoutes(Router &r, DemoState &st)
{
    // With "board", every task of that board is listed, or 404 when the board is outside the
    // session's company; "board" wins over "scope". With scope=assigned, tasks assigned to the
    // session that it may still touch are listed, personal and board alike. Otherwise the list
    // holds the session's own personal tasks.
    r.get(kMail + "/todos", scripted(st, QStringLiteral("list"), authed(st, [&st](const RouteContext &ctx, Session &s) {
        QList<Todo *> list;
        if (ctx.request.hasQuery(QStringLiteral("board"))) {
            const TaskBoard *b = findBoard(st, ctx.request.queryValue(QStringLiteral("board")).toInt());
            if (!b || !inCompany(st, s, b->domain))
                return envelope::error(404, QStringLiteral("Board not found."));
            for (Todo &t : st.todos) {
                if (t.boardId == b->id)
                    list << &t;
            }
        } else if (ctx.request.queryValue(QStringLiteral("scope")) == QLatin1String("assigned")) {
            for (Todo &t : st.todos) {
                if (t.assignees.contains(s.email) && canTouch(st, s, t))
                    list << &t;
            }
        } else {
            for (Todo &t : st.todos) {
                if (t.boardId == 0 && t.author == s.email)
                    list << &t;
            }
        }
        QJsonArray out;
        for (const Todo *t : sortedTasks(list))
            out.append(todoJson(st, *t, s.email));
        return envelope::ok(out);
    })));

    // Fields are checked one by one, and the first one that fails answers 422; nothing is stored
    // until every check has passed.
    r.post(kMail + "/todos", scripted(st, QStringLiteral("create"), authed(st, [&st](const RouteContext &ctx, Session &s) {
        const QJsonObject body = ctx.body();
        Todo t;
        t.title = body.value(QStringLiteral("title")).toString().trimmed();
        if (t.title.isEmpty())
            return envelope::validation(QStringLiteral("title"), QStringLiteral("The title is required."));
        if (t.title.size() > 300)
            return envelope::validation(QStringLiteral("title"), QStringLiteral("The title is too long."));
        const QString status = body.value(QStringLiteral("status")).toString(QStringLiteral("todo"));
        if (!kStatuses.contains(status))
            return envelope::validation(QStringLiteral("status"), QStringLiteral("Unknown status."));
        t.status = status;
        // Null or missing means no priority. A non-text value reads as empty text, which is not in
        // the list and is rejected.
        if (body.contains(QStringLiteral("priority")) && !body.value(QStringLiteral("priority")).isNull()) {
            t.priority = body.value(QStringLiteral("priority")).toString();
            if (!kPriorities.contains(t.priority))
                return envelope::validation(QStringLiteral("priority"), QStringLiteral("Unknown priority."));
        }
        // A note is stored only when it is text. Null or missing leaves the task without one,
        // which is written out as null.
        if (body.value(QStringLiteral("note")).isString()) {
            t.note = body.value(QStringLiteral("note")).toString();
            t.hasNote = true;
        }
        if (!readTime(body, "start_at", &t.startAt))
            return envelope::validation(QStringLiteral("start_at"), QStringLiteral("The start time is not a valid date."));
        if (!readTime(body, "due_at", &t.dueAt))
            return envelope::validation(QStringLiteral("due_at"), QStringLiteral("The due time is not a valid date."));
        if (body.contains(QStringLiteral("board_id")) && !body.value(QStringLiteral("board_id")).isNull()) {
            TaskBoard *b = findBoard(st, body.value(QStringLiteral("board_id")).toInt());
            if (!b || !inCompany(st, s, b->domain))
                return envelope::validation(QStringLiteral("board_id"), QStringLiteral("The board does not exist."));
            t.boardId = b->id;
            // An explicit group must belong to the chosen board. Without one, the task goes into
            // the first group of the board's stored list, or no group when the board has none.
            if (body.contains(QStringLiteral("group_id")) && !body.value(QStringLiteral("group_id")).isNull()) {
                TaskBoard *owner = nullptr;
                if (!findGroup(st, body.value(QStringLiteral("group_id")).toInt(), &owner) || owner != b)
                    return envelope::validation(QStringLiteral("group_id"), QStringLiteral("The group does not belong to the board."));
                t.groupId = body.value(QStringLiteral("group_id")).toInt();
            } else if (!b->groups.isEmpty()) {
                t.groupId = b->groups.first().id;
            }
        } else if (body.contains(QStringLiteral("group_id")) && !body.value(QStringLiteral("group_id")).isNull()) {
            return envelope::validation(QStringLiteral("group_id"), QStringLiteral("A personal task has no group."));
        }
        // Without assignee_emails the task has no assignees. A personal task may also be given
        // colleagues of the company.
        if (body.contains(QStringLiteral("assignee_emails"))) {
            QString bad;
            if (!readAssignees(st, s, body.value(QStringLiteral("assignee_emails")), &t.assignees, &bad))
                return envelope::validation(QStringLiteral("assignee_emails"), QStringLiteral("%1 is not a colleague.").arg(bad));
        }
        t.id = st.nextId("todo");
        t.author = s.email;
        t.createdAt = QDateTime::currentDateTimeUtc();
        if (t.status == QLatin1String("done"))
            t.doneAt = t.createdAt;
        // The task takes one past the highest sort in the same board and group. For personal tasks
        // only the author's own count: with the author's personal sorts 1 and 4, the new task gets
        // 5.
        int sort = 0;
        for (const Todo &o : st.todos) {
            if (o.boardId == t.boardId && o.groupId == t.groupId && (t.boardId != 0 || o.author == s.email))
                sort = qMax(sort, o.sort);
        }
        t.sort = sort + 1;
        st.todos << t;
        // 201 with the task as stored, read back from the list's last element.
        return envelope::ok(todoJson(st, st.todos.last(), s.email), {}, 201);
    })));

    r.patch(kMail + "/todos/{id}", scripted(st, QStringLiteral("edit"), authed(st, [&st](const RouteContext &ctx, Session &s) {
        ScriptedReply failure;
        Todo *found = touchable(st, ctx, s, &failure);
        if (!found)
            return failure;
        // Only the copy is changed, so a field that fails validation answers 422 and leaves the
        // stored task untouched.
        Todo t = *found; // applied only when every member is valid
        const QJsonObject body = ctx.body();
        if (body.contains(QStringLiteral("title"))) {
            t.title = body.value(QStringLiteral("title")).toString().trimmed();
            if (t.title.isEmpty())
                return envelope::validation(QStringLiteral("title"), QStringLiteral("The title is required."));
        }
        // Text sets the note. Null, or any other value, clears it, and it is then written out as
        // null.
        if (body.contains(QStringLiteral("note"))) {
            t.hasNote = body.value(QStringLiteral("note")).isString();
            t.note = body.value(QStringLiteral("note")).toString();
        }
        if (body.contains(QStringLiteral("status"))) {
            const QString status = body.value(QStringLiteral("status")).toString();
            if (!kStatuses.contains(status))
                return envelope::validation(QStringLiteral("status"), QStringLiteral("Unknown status."));
            // Changing to "done" from another status stamps done_at now. "done" given again keeps
            // the first stamp, and every other status clears it.
            if (status == QLatin1String("done") && t.status != QLatin1String("done"))
                t.doneAt = QDateTime::currentDateTimeUtc();
            else if (status != QLatin1String("done"))
                t.doneAt = QDateTime();
            t.status = status;
        }
        if (body.contains(QStringLiteral("priority"))) {
            const QJsonValue p = body.value(QStringLiteral("priority"));
            // Null clears the priority. A non-null value that is not one of the priorities is
            // rejected, non-text values included.
            if (!p.isNull() && !kPriorities.contains(p.toString()))
                return envelope::validation(QStringLiteral("priority"), QStringLiteral("Unknown priority."));
            t.priority = p.isNull() ? QString() : p.toString();
        }
        if (!readTime(body, "start_at", &t.startAt))
            return envelope::validation(QStringLiteral("start_at"), QStringLiteral("The start time is not a valid date."));
        if (!readTime(body, "due_at", &t.dueAt))
            return envelope::validation(QStringLiteral("due_at"), QStringLiteral("The due time is not a valid date."));
        if (body.contains(QStringLiteral("group_id"))) {
            const QJsonValue g = body.value(QStringLiteral("group_id"));
            TaskBoard *owner = nullptr;
            // A group may be set only on a board task, to a group of the same board; null is
            // rejected. Moving to another group puts the task after the highest sort found among
            // all tasks of that group, while naming the current group keeps its place.
            if (t.boardId == 0 || g.isNull() || !findGroup(st, g.toInt(), &owner) || owner->id != t.boardId)
                return envelope::validation(QStringLiteral("group_id"), QStringLiteral("The group does not belong to the task's board."));
            if (t.groupId != g.toInt()) {
                t.groupId = g.toInt();
                int sort = 0;
                for (const Todo &o : st.todos) {
                    if (o.groupId == t.groupId)
                        sort = qMax(sort, o.sort);
                }
                t.sort = sort + 1;
            }
        }
        // The list given replaces every assignee, and an empty array removes them all.
        if (body.contains(QStringLiteral("assignee_emails"))) {
            QString bad;
            if (!readAssignees(st, s, body.value(QStringLiteral("assignee_emails")), &t.assignees, &bad))
                return envelope::validation(QStringLiteral("assignee_emails"), QStringLiteral("%1 is not a colleague.").arg(bad));
        }
        *found = t;
        return envelope::ok(todoJson(st, *found, s.email));
    })));

    // touchable answers 404 or 403 first. An assignee of a personal task passes it and then meets
    // canDelete's 403.
    r.del(kMail + "/todos/{id}", scripted(st, QStringLiteral("delete"), authed(st, [&st](const RouteContext &ctx, Session &s) {
        ScriptedReply failure;
        Todo *t = touchable(st, ctx, s, &failure);
        if (!t)
            return failure;
        if (!canDelete(st, s, *t))
            return forbidden();
        const int id = t->id;
        st.todos.removeIf([id](const Todo &x) { return x.id == id; });
        return envelope::noContent();
    })));

    // --- checklist -------------------------------------------------------------------------
    r.post(kMail + "/todos/{id}/checklist", scripted(st, QStringLiteral("checklist_add"), authed(st, [&st](const RouteContext &ctx, Session &s) {
        ScriptedReply failure;
        Todo *t = touchable(st, ctx, s, &failure);
        if (!t)
            return failure;
        // The title is trimmed. The new item is not done and sorts one past the highest item of
        // the task.
        const QString title = ctx.body().value(QStringLiteral("title")).toString().trimmed();
        if (title.isEmpty())
            return envelope::validation(QStringLiteral("title"), QStringLiteral("The title is required."));
        int sort = 0;
        for (const ChecklistItem &c : t->checklist)
            sort = qMax(sort, c.sort);
        t->checklist << ChecklistItem{st.nextId("checklist"), title, false, sort + 1};
        return envelope::ok(todoJson(st, *t, s.email));
    })));

    r.patch(kMail + "/todos/{id}/checklist/{item}", scripted(st, QStringLiteral("checklist_toggle"), authed(st, [&st](const RouteContext &ctx, Session &s) {
        ScriptedReply failure;
        Todo *t = touchable(st, ctx, s, &failure);
        if (!t)
            return failure;
        // Only a JSON boolean is accepted, so 1 or "true" answers 422.
        const QJsonValue done = ctx.body().value(QStringLiteral("done"));
        if (!done.isBool())
            return envelope::validation(QStringLiteral("done"), QStringLiteral("The value must be true or false."));
        for (ChecklistItem &c : t->checklist) {
            // Ids are compared as text, so an item parameter such as "07" matches no item.
            if (QString::number(c.id) == ctx.param(QStringLiteral("item"))) {
                c.done = done.toBool();
                return envelope::ok(todoJson(st, *t, s.email));
            }
        }
        return envelope::error(404, QStringLiteral("Checklist item not found."));
    })));

    r.del(kMail + "/todos/{id}/checklist/{item}", scripted(st, QStringLiteral("checklist_remove"), authed(st, [&st](const RouteContext &ctx, Session &s) {
        ScriptedReply failure;
        Todo *t = touchable(st, ctx, s, &failure);
        if (!t)
            return failure;
        const int item = ctx.param(QStringLiteral("item")).toInt();
        // removeIf returns how many items it removed; none removed means the item is unknown.
        if (t->checklist.removeIf([item](const ChecklistItem &c) { return c.id == item; }) == 0)
            return envelope::error(404, QStringLiteral("Checklist item not found."));
        return envelope::ok(todoJson(st, *t, s.email));
    })));

    // --- attachments -----------------------------------------------------------------------
    r.post(kMail + "/todos/{id}/attachments", scripted(st, QStringLiteral("attach"), authed(st, [&st](const RouteContext &ctx, Session &s) {
        ScriptedReply failure;
        Todo *t = touchable(st, ctx, s, &failure);
        if (!t)
            return failure;
        // The first part that has a filename is the file; the other parts are ignored.
        const MultipartPart *file = nullptr;
        const QList<MultipartPart> parts = parseMultipart(ctx.request);
        for (const MultipartPart &p : parts) {
            if (!p.filename.isEmpty()) {
                // Points into parts, which lives until the handler returns.
                file = &p;
                break;
            }
        }
        if (!file)
            return envelope::validation(QStringLiteral("file"), QStringLiteral("Choose a file."));
        // The limit is exact: 20 971 520 bytes are accepted, and one byte more is rejected.
        if (file->data.size() > 20 * 1024 * 1024)
            return envelope::validation(QStringLiteral("file"), QStringLiteral("The file may not be larger than 20 MB."));
        TaskAttachment a;
        a.id = st.nextId("taskattachment");
        a.name = QString::fromUtf8(file->filename);
        // A part without a content type is stored as application/octet-stream.
        a.mime = file->contentType.isEmpty() ? QStringLiteral("application/octet-stream") : QString::fromLatin1(file->contentType);
        a.data = file->data;
        t->attachments << a;
        return envelope::ok(todoJson(st, *t, s.email));
    })));

    r.get(kMail + "/todos/{id}/attachments/{att}", scripted(st, QStringLiteral("download"), authed(st, [&st](const RouteContext &ctx, Session &s) {
        ScriptedReply failure;
        Todo *t = touchable(st, ctx, s, &failure);
        if (!t)
            return failure;
        for (const TaskAttachment &a : t->attachments) {
            // The name goes into the RFC 5987 filename* form, percent-encoded UTF-8, so non-ASCII
            // names survive.
            if (QString::number(a.id) == ctx.param(QStringLiteral("att")))
                return envelope::bytes(a.data, a.mime.toLatin1(),
                                       {qMakePair(QByteArray("Content-Disposition"),
                                                  "attachment; filename*=UTF-8''" + QUrl::toPercentEncoding(a.name))});
        }
        return envelope::error(404, QStringLiteral("Attachment not found."));
    })));

    r.del(kMail + "/todos/{id}/attachments/{att}", scripted(st, QStringLiteral("detach"), authed(st, [&st](const RouteContext &ctx, Session &s) {
        ScriptedReply failure;
        Todo *t = touchable(st, ctx, s, &failure);
        if (!t)
            return failure;
        const int att = ctx.param(QStringLiteral("att")).toInt();
        if (t->attachments.removeIf([att](const TaskAttachment &a) { return a.id == att; }) == 0)
            return envelope::error(404, QStringLiteral("Attachment not found."));
        return envelope::ok(todoJson(st, *t, s.email));
    })));

    // --- updates ---------------------------------------------------------------------------
    auto updateJson = [&st](const TaskUpdate &u, const QString &me) {
        // "mine" tells the session whether it wrote the update. The author goes through
        // assigneeJson, so a missing name falls back to the address.
        return QJsonObject{{QStringLiteral("id"), u.id},
                           {QStringLiteral("body"), u.body},
                           {QStringLiteral("author"), assigneeJson(st, u.author)},
                           {QStringLiteral("mine"), u.author == me},
                           {QStringLiteral("created_at"), json::time(u.createdAt)}};
    };

    r.get(kMail + "/todos/{id}/updates", scripted(st, QStringLiteral("updates"), authed(st, [&st, updateJson](const RouteContext &ctx, Session &s) {
        ScriptedReply failure;
        Todo *t = touchable(st, ctx, s, &failure);
        if (!t)
            return failure;
        // Newest first, as the service gives them.
        QJsonArray out;
        // Updates are appended in the order they were written, so walking the list backwards gives
        // the newest first.
        for (auto it = t->updates.crbegin(); it != t->updates.crend(); ++it)
            out.append(updateJson(*it, s.email));
        return envelope::ok(out);
    })));

    r.post(kMail + "/todos/{id}/updates", scripted(st, QStringLiteral("update_add"), authed(st, [&st, updateJson](const RouteContext &ctx, Session &s) {
        ScriptedReply failure;
        Todo *t = touchable(st, ctx, s, &failure);
        if (!t)
            return failure;
        // The body is stored as written; only a body that is empty after trimming is rejected.
        const QString body = ctx.body().value(QStringLiteral("body")).toString();
        if (body.trimmed().isEmpty())
            return envelope::validation(QStringLiteral("body"), QStringLiteral("The update is empty."));
        t->updates << TaskUpdate{st.nextId("taskupdate"), body, s.email, QDateTime::currentDateTimeUtc()};
        return envelope::ok(updateJson(t->updates.last(), s.email), {}, 201);
    })));

    r.del(kMail + "/todos/{id}/updates/{update}", scripted(st, QStringLiteral("update_remove"), authed(st, [&st](const RouteContext &ctx, Session &s) {
        ScriptedReply failure;
        Todo *t = touchable(st, ctx, s, &failure);
        if (!t)
            return failure;
        for (const TaskUpdate &u : t->updates) {
            if (QString::number(u.id) != ctx.param(QStringLiteral("update")))
                continue;
            // A personal task has no board, so there only the writer may delete an update. On a
            // board, the board's managers may delete any update.
            const TaskBoard *b = findBoard(st, t->boardId);
            if (u.author != s.email && !(b && canManageBoard(st, s, *b)))
                return envelope::error(403, QStringLiteral("Only the writer can delete this update."), QStringLiteral("forbidden"));
            const int id = u.id;
            t->updates.removeIf([id](const TaskUpdate &x) { return x.id == id; });
            return envelope::noContent();
        }
        return envelope::error(404, QStringLiteral("Update not found."));
    })));

    // --- boards and groups -----------------------------------------------------------------
    r.get(kMail + "/boards", scripted(st, QStringLiteral("boards"), authed(st, [&st](const RouteContext &, Session &s) {
        // Boards of the session's company, sorted by domain and then sort. "managed" lists every
        // domain of the company when the session manages it, and "personal_open" counts the
        // session's own personal tasks that are not done.
        QJsonArray out;
        QList<TaskBoard *> list;
        for (TaskBoard &b : st.boards) {
            if (inCompany(st, s, b.domain))
                list << &b;
        }
        std::sort(list.begin(), list.end(), [](const TaskBoard *a, const TaskBoard *b) {
            return a->domain != b->domain ? a->domain < b->domain : a->sort < b->sort;
        });
        for (const TaskBoard *b : list)
            out.append(boardJson(st, *b, canManageBoard(st, s, *b)));
        QJsonArray managed;
        const Company *c = companyOfSession(st, s);
        if (c && managesCompany(st, s, *c)) {
            for (const Domain &d : c->domains)
                managed.append(d.domain);
        }
        int personalOpen = 0;
        for (const Todo &t : st.todos)
            personalOpen += (t.boardId == 0 && t.author == s.email && t.status != QLatin1String("done")) ? 1 : 0;
        return envelope::ok(out, QJsonObject{{QStringLiteral("managed"), managed},
                                             {QStringLiteral("personal_open"), personalOpen}});
    })));

    r.post(kMail + "/boards", scripted(st, QStringLiteral("board_add"), authed(st, [&st](const RouteContext &ctx, Session &s) {
        const QJsonObject body = ctx.body();
        const QString name = body.value(QStringLiteral("name")).toString().trimmed();
        if (name.isEmpty())
            return envelope::validation(QStringLiteral("name"), QStringLiteral("The name is required."));
        const Company *c = companyOfSession(st, s);
        // A session without a company, or whose company has no domain, gets 403 with the code
        // "no_company" before the domain is looked at.
        if (!c || c->domains.isEmpty())
            return envelope::error(403, QStringLiteral("Boards belong to a company domain."), QStringLiteral("no_company"));
        // Without a domain, the person's own domain is used, or else the company's first domain
        // when the session has no person record. The choice is still checked against the company
        // below.
        QString domain = body.value(QStringLiteral("domain")).toString().trimmed().toLower();
        if (domain.isEmpty()) {
            const Person *p = st.person(s.email);
            domain = p ? p->domain : c->domains.first().domain;
        }
        if (!inCompany(st, s, domain))
            return envelope::validation(QStringLiteral("domain"), QStringLiteral("The domain does not belong to the company."));
        TaskBoard b;
        b.id = st.nextId("board");
        b.name = name;
        b.domain = domain;
        b.owner = s.email;
        // One past the highest sort in the same domain: boards there with sorts 2 and 5 put the
        // new one at 6.
        for (const TaskBoard &o : st.boards)
            b.sort = qMax(b.sort, o.domain == domain ? o.sort : 0);
        b.sort += 1;
        st.boards << b;
        // The creator is the owner, so can_manage is true in the answer.
        return envelope::ok(boardJson(st, st.boards.last(), true), {}, 201);
    })));

    r.patch(kMail + "/boards/{id}", scripted(st, QStringLiteral("board_rename"), authed(st, [&st](const RouteContext &ctx, Session &s) {
        TaskBoard *b = findBoard(st, ctx.param(QStringLiteral("id")).toInt());
        // A board of another company answers 404, like a missing one; 403 is kept for company
        // members who may not manage it.
        if (!b || !inCompany(st, s, b->domain))
            return envelope::error(404, QStringLiteral("Board not found."));
        if (!canManageBoard(st, s, *b))
            return envelope::error(403, QStringLiteral("Only the board's managers can change it."), QStringLiteral("forbidden"));
        const QString name = ctx.body().value(QStringLiteral("name")).toString().trimmed();
        if (name.isEmpty())
            return envelope::validation(QStringLiteral("name"), QStringLiteral("The name is required."));
        b->name = name;
        return envelope::ok(boardJson(st, *b, true));
    })));

    r.del(kMail + "/boards/{id}", scripted(st, QStringLiteral("board_delete"), authed(st, [&st](const RouteContext &ctx, Session &s) {
        TaskBoard *b = findBoard(st, ctx.param(QStringLiteral("id")).toInt());
        if (!b || !inCompany(st, s, b->domain))
            return envelope::error(404, QStringLiteral("Board not found."));
        if (!canManageBoard(st, s, *b))
            return envelope::error(403, QStringLiteral("Only the board's managers can delete it."), QStringLiteral("forbidden"));
        const int id = b->id;
        // The board's tasks are removed with it, before the board itself.
        st.todos.removeIf([id](const Todo &t) { return t.boardId == id; });
        st.boards.removeIf([id](const TaskBoard &x) { return x.id == id; });
        return envelope::noContent();
    })));

    r.post(kMail + "/boards/{id}/groups", scripted(st, QStringLiteral("group_add"), authed(st, [&st](const RouteContext &ctx, Session &s) {
        TaskBoard *b = findBoard(st, ctx.param(QStringLiteral("id")).toInt());
        if (!b || !inCompany(st, s, b->domain))
            return envelope::error(404, QStringLiteral("Board not found."));
        if (!canManageBoard(st, s, *b))
            return envelope::error(403, QStringLiteral("Only the board's managers can add groups."), QStringLiteral("forbidden"));
        const QJsonObject body = ctx.body();
        const QString name = body.value(QStringLiteral("name")).toString().trimmed();
        if (name.isEmpty())
            return envelope::validation(QStringLiteral("name"), QStringLiteral("The name is required."));
        // An empty or missing colour falls back to a fixed grey.
        QString color = body.value(QStringLiteral("color")).toString().trimmed();
        if (color.isEmpty())
            color = QStringLiteral("#607D8B");
        // The new group sorts one past the highest group of the board.
        TaskGroup g{st.nextId("group"), b->id, name, color, 0};
        for (const TaskGroup &o : b->groups)
            g.sort = qMax(g.sort, o.sort);
        g.sort += 1;
        b->groups << g;
        return envelope::ok(groupJson(g), {}, 201);
    })));

    r.patch(kMail + "/groups/{id}", scripted(st, QStringLiteral("group_update"), authed(st, [&st](const RouteContext &ctx, Session &s) {
        TaskBoard *b = nullptr;
        TaskGroup *g = findGroup(st, ctx.param(QStringLiteral("id")).toInt(), &b);
        // findGroup sets b whenever it finds g, so b is used only after g has been checked.
        if (!g || !inCompany(st, s, b->domain))
            return envelope::error(404, QStringLiteral("Group not found."));
        if (!canManageBoard(st, s, *b))
            return envelope::error(403, QStringLiteral("Only the board's managers can change groups."), QStringLiteral("forbidden"));
        const QJsonObject body = ctx.body();
        if (body.contains(QStringLiteral("name"))) {
            const QString name = body.value(QStringLiteral("name")).toString().trimmed();
            if (name.isEmpty())
                return envelope::validation(QStringLiteral("name"), QStringLiteral("The name is required."));
            g->name = name;
        }
        // Any value given sets the colour, empty text included; a non-text value reads as empty.
        if (body.contains(QStringLiteral("color")))
            g->color = body.value(QStringLiteral("color")).toString().trimmed();
        return envelope::ok(groupJson(*g));
    })));

    r.del(kMail + "/groups/{id}", scripted(st, QStringLiteral("group_delete"), authed(st, [&st](const RouteContext &ctx, Session &s) {
        TaskBoard *b = nullptr;
        TaskGroup *g = findGroup(st, ctx.param(QStringLiteral("id")).toInt(), &b);
        if (!g || !inCompany(st, s, b->domain))
            return envelope::error(404, QStringLiteral("Group not found."));
        if (!canManageBoard(st, s, *b))
            return envelope::error(403, QStringLiteral("Only the board's managers can delete groups."), QStringLiteral("forbidden"));
        const int id = g->id;
        b->groups.removeIf([id](const TaskGroup &x) { return x.id == id; });
        // The group's tasks move to the first remaining group, or to none.
        // (the first in the board's order, as the boards are listed)
        const auto first = std::min_element(b->groups.cbegin(), b->groups.cend(),
                                            [](const TaskGroup &x, const TaskGroup &y) { return x.sort < y.sort; });
        // For example, remaining groups A with sort 3 and B with sort 1 give B. When no group is
        // left, the id is 0 and the tasks end up in no group.
        const int fallback = first == b->groups.cend() ? 0 : first->id;
        // Matched by group id across all tasks, which reaches every task that was in the deleted
        // group.
        for (Todo &t : st.todos) {
            if (t.groupId == id)
                t.groupId = fallback;
        }
        return envelope::noContent();
    })));
}

void registerTaskProbes(Router &r, DemoState &st)
{
    // The 422 answer of the probes for an unknown action lists every accepted name.
    auto unknownAction = [] {
        return envelope::validation(QStringLiteral("action"), QStringLiteral("Name one of: ") + taskActions().join(u", "));
    };

    // Task requests fail as scripted: {"action": see taskActions(), "status": 400 to 599, or
    // 200 for an HTML page in place of the answer (0 clears), "times": n (default 1; -1 until
    // cleared)}. Nothing changes on a failed request.
    r.post(kMail + "/_probe/tasks/fail", [&st, unknownAction](const RouteContext &ctx) {
        const QJsonObject body = ctx.body();
        const QString action = body.value(QStringLiteral("action")).toString();
        if (!taskActions().contains(action))
            return unknownAction();
        const QJsonValue statusValue = body.value(QStringLiteral("status"));
        // Non-numbers read as -1. isDouble tells a given number from a missing or non-numeric
        // value.
        const int status = statusValue.toInt(-1);
        if (!statusValue.isDouble() || (status != 0 && status != 200 && (status < 400 || status > 599)))
            return envelope::validation(QStringLiteral("status"), QStringLiteral("The status must be 400 to 599, 200, or 0."));
        // Missing times means 1. Zero and values below -1 are rejected.
        const int times = body.value(QStringLiteral("times")).toInt(1);
        if (times == 0 || times < -1)
            return envelope::validation(QStringLiteral("times"), QStringLiteral("Give a count above 0, or -1."));
        // Status 0 removes the script. Any other status replaces whatever was scripted for the
        // action before.
        if (status == 0)
            st.taskFailures.remove(action);
        else
            st.taskFailures.insert(action, {status, times});
        return envelope::noContent();
    });

    // The next request of the action is carried out at once, but its answer waits until
    // "tasks/release": {"action": ...}.
    r.post(kMail + "/_probe/tasks/hold", [&st, unknownAction](const RouteContext &ctx) {
        const QString action = ctx.body().value(QStringLiteral("action")).toString();
        if (!taskActions().contains(action))
            return unknownAction();
        // Only the next request of the action is held; takeTaskFailure's wrapper removes the hold
        // when it uses it.
        st.taskHolds.insert(action);
        return envelope::noContent();
    });

    // Held answers go out: {"action": ...} for one action's, {} for every action's. A hold
    // not yet used is dropped as well.
    r.post(kMail + "/_probe/tasks/release", [&st, unknownAction](const RouteContext &ctx) {
        const QJsonValue value = ctx.body().value(QStringLiteral("action"));
        QStringList actions = taskActions();
        // A missing or null action releases every action.
        if (!value.isUndefined() && !value.isNull()) {
            if (!taskActions().contains(value.toString()))
                return unknownAction();
            actions = {value.toString()};
        }
        ScriptedReply reply = envelope::noContent();
        for (const QString &action : actions) {
            // A hold not used yet is dropped, so a later request of the action is answered at
            // once.
            st.taskHolds.remove(action);
            // handleRequest releases the held answers of these keys after this probe's 204 has
            // been handed to deliver.
            reply.release << heldKey(action);
        }
        return reply;
    });

    // A colleague changes a task "elsewhere" (another device, another person):
    // {"id": the task, "by": who (default the task's author), and any of "title", "status",
    // "priority" (null clears), "due_at" (ISO time or null), "assignee_emails", "group_id",
    // "update" (a new note written by "by"), "delete": true}. Without "id" a task is made:
    // {"title", "by", "board_id" (none: a personal task of "by"), "group_id",
    // "assignee_emails", "status", "priority", "due_at"}. The answer is the task as "by" sees it.
    r.post(kMail + "/_probe/tasks/change", [&st](const RouteContext &ctx) {
        const QJsonObject body = ctx.body();
        Todo made;
        Todo *t = nullptr;
        // With "id" the probe edits an existing task, with no permission check. Without it, a new
        // task is built in "made" and stored only at the end.
        if (body.contains(QStringLiteral("id"))) {
            t = findTodo(st, body.value(QStringLiteral("id")).toInt());
            if (!t)
                return taskNotFound();
        } else {
            made.title = body.value(QStringLiteral("title")).toString().trimmed();
            if (made.title.isEmpty())
                return envelope::validation(QStringLiteral("title"), QStringLiteral("Give the new task a title."));
            // A missing board_id reads as 0, which makes a personal task.
            made.boardId = body.value(QStringLiteral("board_id")).toInt();
            const TaskBoard *b = made.boardId ? findBoard(st, made.boardId) : nullptr;
            if (made.boardId && !b)
                return envelope::validation(QStringLiteral("board_id"), QStringLiteral("The board does not exist."));
            // A new board task goes into the board's group with the lowest sort.
            if (b && !b->groups.isEmpty())
                made.groupId = std::min_element(b->groups.cbegin(), b->groups.cend(), [](const TaskGroup &x, const TaskGroup &y) {
                                   return x.sort < y.sort;
                               })->id;
            t = &made;
        }
        // "by" defaults to the task's author. A new task has no author yet, so it needs "by", or
        // the lookup fails with 422.
        const QString by = body.value(QStringLiteral("by")).toString(t->author).trimmed().toLower();
        const Person *who = st.person(by);
        if (!who)
            return envelope::validation(QStringLiteral("by"), QStringLiteral("Name a person of the company."));
        if (!body.contains(QStringLiteral("id")))
            t->author = by;
        // "delete" applies only to an existing task; on a new one it is ignored.
        if (t != &made && body.value(QStringLiteral("delete")).toBool()) {
            const int id = t->id;
            st.todos.removeIf([id](const Todo &x) { return x.id == id; });
            return envelope::noContent();
        }
        // Edits go to a copy, so a failed check leaves the task untouched.
        Todo next = *t;
        // An empty title is ignored here rather than rejected.
        if (body.contains(QStringLiteral("title")) && !body.value(QStringLiteral("title")).toString().trimmed().isEmpty())
            next.title = body.value(QStringLiteral("title")).toString().trimmed();
        if (body.contains(QStringLiteral("status"))) {
            const QString status = body.value(QStringLiteral("status")).toString();
            if (!kStatuses.contains(status))
                return envelope::validation(QStringLiteral("status"), QStringLiteral("Unknown status."));
            // "done" keeps an existing done_at and stamps now only when there is none; other
            // statuses clear it.
            next.doneAt = status == QLatin1String("done") ? (next.doneAt.isValid() ? next.doneAt : QDateTime::currentDateTimeUtc())
                                                         : QDateTime();
            next.status = status;
        }
        if (body.contains(QStringLiteral("priority"))) {
            const QJsonValue p = body.value(QStringLiteral("priority"));
            if (!p.isNull() && !kPriorities.contains(p.toString()))
                return envelope::validation(QStringLiteral("priority"), QStringLiteral("Unknown priority."));
            // Null reads as empty text, which clears the priority.
            next.priority = p.toString();
        }
        if (!readTime(body, "due_at", &next.dueAt))
            return envelope::validation(QStringLiteral("due_at"), QStringLiteral("The due time is not a valid date."));
        if (body.contains(QStringLiteral("group_id"))) {
            TaskBoard *owner = nullptr;
            // The group must be on the task's board. A personal task has board 0, which no board
            // has, so any group is rejected for it.
            if (!findGroup(st, body.value(QStringLiteral("group_id")).toInt(), &owner) || owner->id != next.boardId)
                return envelope::validation(QStringLiteral("group_id"), QStringLiteral("The group does not belong to the task's board."));
            next.groupId = body.value(QStringLiteral("group_id")).toInt();
        }
        if (body.contains(QStringLiteral("assignee_emails"))) {
            next.assignees.clear();
            for (const QJsonValue &e : body.value(QStringLiteral("assignee_emails")).toArray()) {
                const QString email = e.toString().trimmed().toLower();
                const Person *p = st.person(email);
                // The assignees must be colleagues of "by", not of any session.
                if (!p || p->companyId != who->companyId)
                    return envelope::validation(QStringLiteral("assignee_emails"), QStringLiteral("%1 is not a colleague.").arg(e.toString()));
                if (!next.assignees.contains(email))
                    next.assignees << email;
            }
        }
        // "update" adds a note written by "by"; blank text adds nothing.
        if (const QString note = body.value(QStringLiteral("update")).toString(); !note.trimmed().isEmpty())
            next.updates << TaskUpdate{st.nextId("taskupdate"), note, by, QDateTime::currentDateTimeUtc()};
        if (t == &made) {
            next.id = st.nextId("todo");
            next.createdAt = QDateTime::currentDateTimeUtc();
            int sort = 0;
            for (const Todo &o : st.todos) {
                // Unlike the create route, the sort counts every task of the same board and group,
                // whoever wrote it.
                if (o.boardId == next.boardId && o.groupId == next.groupId)
                    sort = qMax(sort, o.sort);
            }
            next.sort = sort + 1;
            st.todos << next;
            return envelope::ok(todoJson(st, st.todos.last(), by), {}, 201);
        }
        *t = next;
        return envelope::ok(todoJson(st, *t, by));
    });

    // A board of many tasks: {"count": 1 to 5000, "name", "domain" (default
    // "nurlan-tikinti.az"), "groups": 0 to 8 (default 4), "assignee": a colleague on every task
    // (default none), "owner" (default the domain's first mailbox)}. Statuses, priorities and
    // due days go round; the answer names the board, its groups and the tasks' ids in order.
    r.post(kMail + "/_probe/tasks/seed", [&st](const RouteContext &ctx) {
        const QJsonObject body = ctx.body();
        const int count = body.value(QStringLiteral("count")).toInt(-1);
        // Count checks run before anything is made, so a rejected seed leaves no board behind.
        if (count < 1 || count > 5000)
            return envelope::validation(QStringLiteral("count"), QStringLiteral("Give 1 to 5000 tasks."));
        const int groupCount = body.value(QStringLiteral("groups")).toInt(4);
        if (groupCount < 0 || groupCount > 8)
            return envelope::validation(QStringLiteral("groups"), QStringLiteral("Give 0 to 8 groups."));
        const QString domain = body.value(QStringLiteral("domain")).toString(QStringLiteral("nurlan-tikinti.az")).trimmed().toLower();
        if (!st.companyOfDomain(domain))
            return envelope::validation(QStringLiteral("domain"), QStringLiteral("The domain belongs to no company."));
        const QList<Person *> staff = st.peopleOfDomain(domain);
        QString owner = body.value(QStringLiteral("owner")).toString().trimmed().toLower();
        // The owner defaults to the first person of the domain, in the order peopleOfDomain
        // returns, who has a mailbox. It stays empty when none has one.
        if (owner.isEmpty()) {
            for (const Person *p : staff) {
                if (p->hasMailbox) {
                    owner = p->email;
                    break;
                }
            }
        }
        const QString assignee = body.value(QStringLiteral("assignee")).toString().trimmed().toLower();
        const Person *assigned = assignee.isEmpty() ? nullptr : st.person(assignee);
        // The assignee must belong to the company that owns the domain.
        if (!assignee.isEmpty() && (!assigned || assigned->companyId != st.companyOfDomain(domain)->id))
            return envelope::validation(QStringLiteral("assignee"), QStringLiteral("Name a colleague of the domain's company."));

        TaskBoard b;
        b.id = st.nextId("board");
        // The default name carries the new board's id, so repeated seeds get different names.
        b.name = body.value(QStringLiteral("name")).toString(QStringLiteral("Sınaq lövhəsi %1").arg(b.id));
        b.domain = domain;
        b.owner = owner;
        b.color = QStringLiteral("#37474F");
        for (const TaskBoard &o : st.boards)
            b.sort = qMax(b.sort, o.domain == domain ? o.sort : 0);
        b.sort += 1;
        // Both tables hold 8 entries, one for each group the count check allows.
        static const char *const names[] = {"Planlama", "İcra", "Yoxlama", "Təhvil", "Arxiv", "Təchizat", "Sənədlər", "Digər"};
        static const char *const colours[] = {"#1565C0", "#EF6C00", "#2E7D32", "#6A1B9A", "#5D4037", "#00838F", "#AD1457", "#455A64"};
        QJsonArray groupIds;
        for (int g = 0; g < groupCount; ++g) {
            // The groups are numbered 1 to groupCount in table order.
            b.groups << TaskGroup{st.nextId("group"), b.id, QString::fromUtf8(names[g]), QString::fromLatin1(colours[g]), g + 1};
            groupIds.append(b.groups.last().id);
        }
        st.boards << b;
        // 18:00 local time today, converted to UTC; the due and done days are counted from it.
        const QDateTime day = QDateTime(QDate::currentDate(), QTime(18, 0)).toUTC();
        QJsonArray ids;
        QHash<int, int> sortInGroup;
        for (int i = 0; i < count; ++i) {
            Todo t;
            t.id = st.nextId("todo");
            t.title = QStringLiteral("Tapşırıq %1").arg(i + 1);
            t.boardId = b.id;
            // Tasks go round the groups: with 4 groups, task 5 goes to the second group.
            t.groupId = b.groups.isEmpty() ? 0 : b.groups.at(i % b.groups.size()).id;
            // Sort counts from 1 within each group, separately.
            t.sort = ++sortInGroup[t.groupId];
            t.status = kStatuses.at(i % kStatuses.size());
            // Every fifth task has no priority; the rest follow kPriorities. For example, i=4 has
            // none and i=5 is "medium".
            t.priority = i % 5 == 4 ? QString() : kPriorities.at(i % kPriorities.size());
            // Every sixth task has no due date. The others are due from 7 days before to 13 days
            // after the day: i=0 gives -7 and i=20 gives +13.
            if (i % 6 != 5)
                t.dueAt = day.addDays(i % 21 - 7);
            // Tasks in "done" (every fourth, i%4==3) were done 0 to 9 days before the day.
            if (t.status == QLatin1String("done"))
                t.doneAt = day.addDays(-(i % 10));
            if (assigned)
                t.assignees << assigned->email;
            t.author = owner;
            // All seeded tasks share one creation time, 30 days before the day.
            t.createdAt = day.addDays(-30);
            st.todos << t;
            ids.append(t.id);
        }
        return envelope::ok(QJsonObject{{QStringLiteral("board_id"), b.id},
                                        {QStringLiteral("group_ids"), groupIds},
                                        {QStringLiteral("task_ids"), ids}},
                            {}, 201);
    });
}

} // namespace sovra::standin
