// The tasks controller's task edits: the optimistic single-field edits, and creating,
// editing in the form and deleting a task.
#include "TasksController.h"

#include <QPointer>

#include <algorithm>

namespace sovra {

namespace {

// Collects the assignees' addresses in their order, with repeats and letter case kept; the request
// bodies carry only addresses, never names.
QStringList emailsOf(const QList<TaskAssignee> &assignees)
{
    QStringList out;
    out.reserve(assignees.size());
    for (const TaskAssignee &a : assignees)
        out.append(a.email());
    return out;
}

} // namespace

// ---- the optimistic edit -------------------------------------------------------------------
//
// The setters are plain functions that work out the new copy and hand it to one coroutine,
// which shows it before its first wait: an edit shows at once and keeps one frame alive
// while the service answers.

namespace {
// A task that has already finished, handed back by `_patchField` when the live copy already has
// the value, so no request is made and no state is published.
QCoro::Task<void> unchanged()
{
    co_return;
}
} // namespace

// The fields that can go back on a failure are those in which `old` and `next` differ, as
// `WaitingEdits::differing` finds them; with no body given, `_patchWith` runs the caller's `call`
// as it is.
QCoro::Task<void> TasksController::_patch(TodoItem old, TodoItem next, std::function<QCoro::Task<TodoItem>()> call,
                                          std::function<void(const TodoItem &)> after, bool counts)
{
    const WaitingEdits::Fields fields = WaitingEdits::differing(old, next);
    return _patchWith(std::move(old), std::move(next), fields, std::nullopt, std::move(call), std::move(after), counts);
}

// This is not a coroutine: the check and the new copy are made during the call itself, from the
// live copy rather than the caller's `task`. A second setter called before the first one's answer
// therefore builds on the value the first one already shows.
QCoro::Task<void> TasksController::_patchField(TodoItem task, TodoItem::Changes local, TodoChanges changes,
                                               std::function<bool(const TodoItem &)> unchangedIn,
                                               std::function<void(const TodoItem &)> after, bool counts)
{
    const TodoItem live = _liveCopy(task);
    if (unchangedIn && unchangedIn(live))
        return unchanged();
    // Only the fields named in `local` change, and `fieldsOf(local)` marks exactly those as
    // waiting, so a failure takes back no other field of the task.
    TodoItem next = live.copyWith(local);
    return _patchWith(live, std::move(next), WaitingEdits::fieldsOf(local), std::move(changes), {}, std::move(after),
                      counts);
}

// The generation, the texts and a guard are all taken before the wait, because the holder can be
// rebuilt or the controller destroyed while `call` runs. A failure is caught first and thrown only
// after the rollback, so the caller always gets an ApiError, even when the rollback is skipped.
QCoro::Task<std::optional<TodoItem>> TasksController::_answerOrUndo(qint64 taskId,
                                                                    std::function<QCoro::Task<TodoItem>()> call,
                                                                    std::function<TodoItem(const TodoItem &)> undo,
                                                                    std::optional<quint64> ticket)
{
    // Becomes null if the controller is destroyed during the wait; `_live` is only called after
    // this guard passes.
    QPointer<TasksController> self(this);
    const qint64 g = m_generation;
    const std::shared_ptr<const L> texts = _texts();
    // A ticket begun here claims no fields (0), so a failure puts back only what `undo` gives.
    const quint64 edit = ticket ? *ticket : m_waiting.begin(taskId, 0);
    std::optional<TodoItem> answer;
    std::optional<ApiError> failure;
    try {
        answer = co_await call();
    } catch (...) {
        // Converted with the texts taken before the wait, not with those current at the time of
        // the failure.
        failure = toApiError(std::current_exception(), *texts);
    }
    if (failure) {
        if (self && _live(g)) {
            const std::optional<TodoItem> now = itemById(taskId);
            // When the task is loaded nowhere, `refused` works on an empty item, and neither
            // `undo` nor `_put` runs, because both need `now`.
            TodoItem back = m_waiting.refused(edit, now.value_or(TodoItem()));
            if (now && undo)
                back = undo(back);
            // Published only when the result really differs, so a rollback whose fields a later
            // edit already covers changes nothing.
            if (now && !(back == *now))
                _put(back);
        }
        // Thrown even when the controller or its generation is gone, so the caller still learns of
        // the failure.
        throw *failure;
    }
    if (!self || !_live(g))
        co_return std::nullopt;
    // Looked up by the answer's id. When the task is loaded nowhere, the answer itself is the
    // base, and `_put` then adds it to no list.
    const std::optional<TodoItem> now = itemById(answer->id());
    _put(m_waiting.answered(edit, now.value_or(*answer), *answer));
    co_return answer;
}

// The new copy is put before the first wait, so the edit shows during the call. `old` is stored
// with the ticket so that a failure can restore this edit's fields from it.
QCoro::Task<void> TasksController::_patchWith(TodoItem old, TodoItem next, WaitingEdits::Fields fields,
                                              std::optional<TodoChanges> changes,
                                              std::function<QCoro::Task<TodoItem>()> call,
                                              std::function<void(const TodoItem &)> after, bool counts)
{
    QPointer<TasksController> self(this);
    if (_live(m_generation))
        _put(next);
    const quint64 ticket = m_waiting.begin(old.id(), fields, old);
    // A body from the setters replaces `call` with the PATCH. The lambda holds the client and the
    // id, not `this`.
    if (changes)
        call = [api = m_api, id = old.id(), body = std::move(*changes)] { return api->updateTodo(id, body); };
    // Only this edit's own fields go back, and only as far as no later edit of them is shown.
    const std::optional<TodoItem> answer = co_await _answerOrUndo(old.id(), std::move(call), {}, ticket);
    // No answer means the generation ended or the controller is gone, so `after` and the refresh
    // of the counts are both skipped.
    if (!self || !answer)
        co_return;
    if (after)
        after(*answer);
    if (counts)
        _refreshCounts();
}

// Setting done stamps the done time locally: the clock's now, shown at the offset the local zone
// has at that moment (09:00 UTC with a +02:00 zone becomes 11:00+02:00). Any other status clears
// the done time. Only the status goes into the body, and the counts are refreshed once the answer
// is in.
QCoro::Task<void> TasksController::setStatus(TodoItem task, TaskStatus status)
{
    TodoItem::Changes c;
    c.status = status;
    if (status == TaskStatus::done) {
        const QDateTime now = m_clock.now();
        c.doneAt = now.toOffsetFromUtc(m_clock.zoneNow().offsetFromUtc(now));
    } else {
        c.clearDone = true;
    }
    TodoChanges changes;
    changes.status = status;
    // Compares by the effective status of the live copy, so setting a status the task already
    // shows sends nothing.
    return _patchField(std::move(task), c, std::move(changes),
                       [status](const TodoItem &live) { return status == taskStatusOf(live); }, {}, true);
}

QCoro::Task<void> TasksController::toggle(TodoItem task)
{
    // By the effective status of the live copy: a task marked done without a done time is
    // done, so the mark takes it back to todo.
    return setStatus(task, taskStatusOf(_liveCopy(task)) == TaskStatus::done ? TaskStatus::todo : TaskStatus::done);
}

// `setOrClear` fills either the value or the clear flag, in both the local change and the body, so
// none clears the priority. The call is skipped when the live copy has the same priority,
// including none on both sides.
QCoro::Task<void> TasksController::setPriority(TodoItem task, std::optional<TaskPriority> priority)
{
    TodoItem::Changes c;
    TodoChanges changes;
    setOrClear(priority, c.priority, c.clearPriority);
    setOrClear(priority, changes.priority, changes.clearPriority);
    return _patchField(std::move(task), c, std::move(changes),
                       [priority](const TodoItem &live) { return priority == live.priority(); }, {}, false);
}

// There is no unchanged check here, so setting the same due time again still sends a PATCH;
// `setStart` below behaves the same way.
QCoro::Task<void> TasksController::setDue(TodoItem task, std::optional<QDateTime> due)
{
    TodoItem::Changes c;
    TodoChanges changes;
    setOrClear(due, c.dueAt, c.clearDue);
    setOrClear(due, changes.dueAt, changes.clearDue);
    return _patchField(std::move(task), c, std::move(changes), {}, {}, false);
}

QCoro::Task<void> TasksController::setStart(TodoItem task, std::optional<QDateTime> start)
{
    TodoItem::Changes c;
    TodoChanges changes;
    setOrClear(start, c.startAt, c.clearStart);
    setOrClear(start, changes.startAt, changes.clearStart);
    return _patchField(std::move(task), c, std::move(changes), {}, {}, false);
}

// Skipped when the live copy is already in that group.
QCoro::Task<void> TasksController::moveToGroup(TodoItem task, qint64 groupId)
{
    TodoItem::Changes c;
    c.groupId = groupId;
    TodoChanges changes;
    changes.groupId = groupId;
    return _patchField(std::move(task), c, std::move(changes),
                       [groupId](const TodoItem &live) { return live.groupId() == groupId; }, {}, false);
}

// The local copy gets the full assignees with their names, while the body gets only their
// addresses. Once the answer arrives, `_syncMine` adds the task to My work or drops it from there
// by the answer.
QCoro::Task<void> TasksController::setAssignees(TodoItem task, QList<TaskAssignee> assignees)
{
    TodoItem::Changes c;
    c.assignees = assignees;
    TodoChanges changes;
    changes.assigneeEmails = emailsOf(assignees);
    return _patchField(std::move(task), c, std::move(changes), {},
                       [this](const TodoItem &answer) { _syncMine(answer); }, false);
}

// Every assignee whose address matches is removed: "Ann@x" removes both "ann@x" and "ANN@x". When
// none matches, the unchanged list is still sent, because `setAssignees` has no unchanged check.
QCoro::Task<void> TasksController::removeAssignee(TodoItem task, QString email)
{
    const QString gone = email.toLower();
    QList<TaskAssignee> kept;
    // Held for the loop: the list is a member of the copy.
    const TodoItem live = _liveCopy(task);
    for (const TaskAssignee &a : live.assignees())
        if (a.email().toLower() != gone)
            kept.append(a);
    return setAssignees(std::move(task), std::move(kept));
}

// Compares as sets, so order, letter case and repeats do not count: ["A@x", "a@x"] equals ["a@x"].
bool TasksController::_sameEmails(const QStringList &next, const QStringList &present)
{
    QSet<QString> a;
    QSet<QString> b;
    for (const QString &e : next)
        a.insert(e.toLower());
    for (const QString &e : present)
        b.insert(e.toLower());
    return a == b;
}

// ---- creating, editing in the form, deleting -------------------------------------------------

QCoro::Task<TodoItem> TasksController::add(NewTask task)
{
    QPointer<TasksController> self(this);
    const qint64 g = m_generation;
    const std::shared_ptr<SovraApi> api = m_api;
    NewTodo body(task.title);
    body.status = task.status;
    body.note = task.note;
    body.startAt = task.startAt;
    body.dueAt = task.dueAt;
    body.boardId = task.boardId;
    body.groupId = task.groupId;
    body.assigneeEmails = emailsOf(task.assignees);
    body.priority = task.priority;
    const std::shared_ptr<const L> texts = _texts();
    // Nothing is shown before the service answers, so a failure here leaves the state as it was.
    const TodoItem created = co_await _asApiError(api->createTodo(body), texts);
    // The created task is returned to the caller even when the generation has ended, although no
    // list then receives it.
    if (self && _live(g)) {
        _insert(created);
        _refreshCounts();
    }
    co_return created;
}

QCoro::Task<void> TasksController::edit(TodoItem task, TaskEdit values)
{
    QPointer<TasksController> self(this);
    const qint64 g = m_generation;
    const std::shared_ptr<SovraApi> api = m_api;
    TodoChanges changes;
    changes.title = values.title;
    changes.note = values.note;
    // Each field is compared with `task`, the copy the form started from, not with the live copy.
    if (values.status && *values.status != taskStatusOf(task))
        changes.status = values.status;
    // Leaving the priority empty in the form clears the priority the task has; when both are
    // empty, nothing is sent.
    if (values.priority) {
        if (values.priority != task.priority())
            changes.priority = values.priority;
    } else if (task.priority()) {
        changes.clearPriority = true;
    }
    if (values.startAt) {
        // The start time is sent when the task had none or a different one; the due time below is
        // handled the same way.
        if (!task.startAt() || *task.startAt() != *values.startAt)
            changes.startAt = values.startAt;
    } else if (task.startAt()) {
        changes.clearStart = true;
    }
    if (values.dueAt) {
        if (!task.dueAt() || *task.dueAt() != *values.dueAt)
            changes.dueAt = values.dueAt;
    } else if (task.dueAt()) {
        changes.clearDue = true;
    }
    if (values.groupId && values.groupId != task.groupId())
        changes.groupId = values.groupId;
    // Assignees are compared as sets of addresses, so reordering them or changing their case sends
    // nothing.
    if (values.assignees && !_sameEmails(emailsOf(*values.assignees), emailsOf(task.assignees())))
        changes.assigneeEmails = emailsOf(*values.assignees);
    const bool assigneesSent = changes.assigneeEmails.has_value();
    const std::shared_ptr<const L> texts = _texts();
    const TodoItem answer = co_await _asApiError(api->updateTodo(task.id(), changes), texts);
    if (!self || !_live(g))
        co_return;
    // The newest answer of the task; a field that a single-field edit waits on stays as shown.
    _put(m_waiting.answered(m_waiting.begin(answer.id(), 0), _liveCopy(answer), answer));
    if (assigneesSent)
        _syncMine(answer);
    _refreshCounts();
}

QCoro::Task<void> TasksController::remove(TodoItem task)
{
    QPointer<TasksController> self(this);
    const qint64 g = m_generation;
    const std::shared_ptr<SovraApi> api = m_api;
    const qint64 id = task.id();
    // Each loaded list and position where the task sits is recorded before `_drop`, so a failure
    // can put the task back in those places.
    QList<std::pair<TasksView, qsizetype>> places;
    for (const TaskList &entry : state().lists) {
        const qsizetype at = entry.second.indexOfId(id);
        if (at >= 0)
            places.append({entry.first, at});
    }
    std::optional<TodoItem> looseCopy;
    if (const auto it = state().loose.constFind(id); it != state().loose.cend())
        looseCopy = *it;
    // A failure restores the live copy, which may be newer than the copy the caller passed in.
    const TodoItem live = _liveCopy(task);
    const std::shared_ptr<const L> texts = _texts();
    // Dropped before the request is made, so the deletion shows at once.
    _drop(id);
    std::optional<ApiError> failure;
    try {
        co_await api->deleteTodo(id);
    } catch (...) {
        failure = toApiError(std::current_exception(), *texts);
    }
    if (!failure) {
        if (self && _live(g))
            _refreshCounts();
        co_return;
    }
    if (self && _live(g)) {
        // Back into the lists that are still loaded and lack it by now (a reload may have
        // brought it back already), at the remembered place within their present length.
        QList<TaskList> lists = state().lists;
        bool changed = false;
        for (const auto &[key, at] : places)
            for (TaskList &entry : lists) {
                if (!(entry.first == key))
                    continue;
                if (entry.second.indexOfId(id) < 0) {
                    // The position is clamped to the list's present length: a task remembered at 7
                    // in a list that now holds 3 goes in at 3.
                    entry.second.insert(std::clamp<qsizetype>(at, 0, entry.second.size()), live);
                    changed = true;
                }
                // Only the first list with a matching key is handled.
                break;
            }
        TasksStateChanges c;
        if (changed)
            c.lists = std::move(lists);
        // The loose copy is restored only if nothing has put the task back in the meantime.
        if (looseCopy && !state().loose.contains(id)) {
            QMap<qint64, TodoItem> loose = state().loose;
            loose.insert(id, *looseCopy);
            c.loose = std::move(loose);
            changed = true;
        }
        // Lists and loose are published together as one new state.
        if (changed)
            _publish(state().copyWith(c));
    }
    throw *failure;
}

} // namespace sovra
