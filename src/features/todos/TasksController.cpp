// The tasks controller: its build, the loads, the list upkeep and the task edits. The
// board and group operations are in TasksBoards.cpp.
#include "TasksController.h"

#include "core/auth/AuthController.h"
#include "core/auth/AuthState.h"
#include "core/auth/SessionProviders.h"
#include "core/i18n/LocaleProviders.h"
#include "core/networking/RequestBody.h"

#include <QMetaObject>
#include <QPointer>

#include <algorithm>

namespace sovra {

namespace {

/// A field of a local change or of a PATCH body: the value when one is given, else the
/// flag that clears it.
template <typename T>
void setOrClear(const std::optional<T> &value, std::optional<T> &field, bool &clear)
{
    // Exactly one side is written: a given value fills `field` and leaves `clear` as it was, and
    // an empty one sets `clear` and leaves `field` as it was. For example, a priority of high
    // fills `priority`, while no priority sets `clearPriority`. The caller starts from fresh
    // change structs, so the other side is still unset.
    if (value)
        field = value;
    else
        clear = true;
}

// Keeps the assignees' order and any repeated address; no case folding happens here.
QStringList emailsOf(const QList<TaskAssignee> &assignees)
{
    QStringList out;
    out.reserve(assignees.size());
    for (const TaskAssignee &a : assignees)
        out.append(a.email());
    return out;
}

// A thin wrapper, so that the helpers below and the methods all look rows up the same way; a
// negative result means the id is not in the list.
qsizetype indexOfId(const TaskRows &list, qint64 id)
{
    return list.indexOfId(id);
}

// Copies every row whose id differs, in order, so every copy of `id` is gone. A list without the
// id comes back as an equal copy, which is why callers check `indexOfId` first.
QList<TodoItem> withoutId(const TaskRows &list, qint64 id)
{
    QList<TodoItem> out;
    out.reserve(list.size());
    for (const TodoItem &task : list)
        if (task.id() != id)
            out.append(task);
    return out;
}

// Replaces the rows of the first entry whose key equals `key`, else appends a new entry at the
// end. For example, with lists for mine and board 3, a key of board 5 gives three entries, with
// board 5 last.
QList<TaskList> withList(const QList<TaskList> &lists, const TasksView &key, TaskRows list)
{
    QList<TaskList> out = lists;
    for (TaskList &entry : out)
        if (entry.first == key) {
            entry.second = std::move(list);
            return out;
        }
    out.append({key, std::move(list)});
    return out;
}

/// The fields in which `to` differs from `from`, as the change that makes `from` into `to`
/// (the fields a single-property edit sets; not the checklist or the count of updates).
TodoItem::Changes changesToward(const TodoItem &from, const TodoItem &to)
{
    // Used to undo an edit, as `changesToward(next, old)`. For example, if `next` dropped a high
    // priority, the result sets priority back to high. If `next` set a due date on a task with
    // none, the result sets `clearDue`.
    TodoItem::Changes c;
    if (from.assignees() != to.assignees())
        c.assignees = to.assignees();
    if (from.doneAt() != to.doneAt())
        setOrClear(to.doneAt(), c.doneAt, c.clearDone);
    if (from.dueAt() != to.dueAt())
        setOrClear(to.dueAt(), c.dueAt, c.clearDue);
    if (from.startAt() != to.startAt())
        setOrClear(to.startAt(), c.startAt, c.clearStart);
    if (from.priority() != to.priority())
        setOrClear(to.priority(), c.priority, c.clearPriority);
    // Changes hold no flag that clears a group, so a target without a group leaves the group as it
    // is.
    if (from.groupId() != to.groupId() && to.groupId())
        c.groupId = to.groupId();
    if (from.status() != to.status())
        c.status = to.status();
    return c;
}

/// The answered copies by id.
QHash<qint64, TodoItem> byId(const QList<TodoItem> &tasks)
{
    // Keyed by id. If an answer lists one id twice, the later copy is the one kept.
    QHash<qint64, TodoItem> out;
    out.reserve(tasks.size());
    for (const TodoItem &t : tasks)
        out.insert(t.id(), t);
    return out;
}

} // namespace

// One shared `TasksLife` per container. It holds the build generation and the counter for
// temporary checklist ids, which `addChecklistItem` counts down, so both carry over from one
// controller build to the next.
const state::Provider<std::shared_ptr<TasksLife>> tasksLifeProvider(
    QStringLiteral("tasksLifeProvider"), [](state::Ref) { return std::make_shared<TasksLife>(); });

// Makes the controller with the build's ref; the initial state is an empty `TasksState`.
const state::NotifierProvider<TasksController> todosProvider(
    QStringLiteral("todosProvider"), [](state::Ref ref) { return std::make_shared<TasksController>(ref); });

// The controller is read-mostly state: every method publishes a new `TasksState` through
// `_publish` and never edits the present one in place.
TasksController::TasksController(state::Ref ref)
    : Notifier(ref, TasksState{}), m_life(ref.read(tasksLifeProvider)), m_clock(ref.read(tasksClockProvider))
{
    // Watching the session key makes a change of session rebuild the controller with a new client.
    ref.watch(sessionKeyProvider);
    // Each build bumps the shared generation. From then on, `_live` is false for the coroutines of
    // every earlier build, so their late answers are dropped.
    m_generation = ++m_life->generation;
    // The client is chosen once per identity: with the company session's token of its own
    // in the company view (a refusal never ends a session), else the active identity's.
    const AuthState session = ref.read(authControllerProvider);
    if (const std::optional<QString> token = tasksToken(session))
        m_api = apiWithToken(ref.container(), *token);
    else
        m_api = ref.watch(identityApiProvider(activeIdentity(session)));
    // The boards load starts once the holder has handed out the initial state.
    std::weak_ptr<state::BuildScope> scope = ref.token();
    // Queued so that `loadBoards` runs on a later turn of the event loop. The weak scope makes the
    // call do nothing if this build was disposed in the meantime.
    QMetaObject::invokeMethod(
        this,
        [this, scope]() {
            if (auto s = scope.lock(); s && s->alive)
                loadBoards();
        },
        Qt::QueuedConnection);
}

// `generation` is the value a coroutine captured when it started. All three must hold: the ref is
// still mounted, no newer build has bumped the shared counter, and the value is this controller's
// own.
bool TasksController::_live(qint64 generation) const
{
    return ref().mounted() && m_life->generation == generation && m_generation == generation;
}

std::optional<QString> TasksController::_token() const
{
    return tasksToken(ref().container());
}

std::shared_ptr<const L> TasksController::_texts() const
{
    return ref().read(lProvider);
}

// ---- loading -------------------------------------------------------------------------------

QCoro::Task<std::optional<std::pair<quint64, BoardsOverview>>> TasksController::_readBoards(qint64 g)
{
    // Throws `ApiError` from the request through to the caller, and gives nothing once the
    // controller is gone or stale.
    QPointer<TasksController> self(this);
    const std::shared_ptr<SovraApi> api = m_api;
    const std::shared_ptr<const L> texts = _texts();
    // Each pass takes a new read number, larger than any before. For example, if read 5 answers
    // while a local board change was stamped at 5, that answer is dropped and read 6 is sent. Read
    // 6 is taken if the stamp is still 5.
    for (;;) {
        const quint64 read = ++m_boardsNumber;
        BoardsOverview answer = co_await _asApiError(api->boards(), texts);
        // Checked before the stamp, so a stale controller never loops again.
        if (!self || !_live(g))
            co_return std::nullopt;
        // A board or group shown since the read began is missing from its answer, or is
        // there as it was before: ask again rather than take the change back.
        if (read > m_boardsChangedAt)
            co_return std::make_pair(read, std::move(answer));
    }
}

void TasksController::_takeBoards(quint64 read, const BoardsOverview &answer, TasksStateChanges &changes)
{
    // The numbers only grow, so an equal number is taken again. If read 7 is shown and read 6
    // answers late, read 6 is ignored.
    if (read < m_boardsShownRead)
        return; // a later read is shown already
    m_boardsShownRead = read;
    changes.boards = answer.boards;
    changes.managed = answer.managed;
    changes.personalOpen = answer.personalOpen;
}

// Shows loading and clears the last error before the request, so the view has feedback before the
// first wait.
QCoro::Task<void> TasksController::loadBoards()
{
    QPointer<TasksController> self(this);
    const qint64 g = m_generation;
    if (!_live(g))
        co_return;
    TasksStateChanges start;
    start.loading = true;
    start.clearError = true;
    _publish(state().copyWith(start));
    std::optional<std::pair<quint64, BoardsOverview>> answer;
    std::optional<ApiError> failure;
    try {
        answer = co_await _readBoards(g);
    } catch (const ApiError &e) {
        failure = e;
    }
    // Without a failure, an empty answer means `_readBoards` found the controller gone or stale,
    // so nothing more is published.
    if (!self || !_live(g) || (!failure && !answer))
        co_return;
    if (failure) {
        TasksStateChanges failed;
        failed.loading = false;
        failed.error = *failure;
        _publish(state().copyWith(failed));
        co_return;
    }
    TasksStateChanges loaded;
    _takeBoards(answer->first, answer->second, loaded);
    loaded.loading = false;
    _publish(state().copyWith(loaded));
    // Once there are boards, the "mine" list is loaded, unless it is cached already.
    if (!state().boards.isEmpty() && !state().findList(TasksView::mineKey()))
        load(TasksView::mineKey());
}

// Fetches one view's list and merges it into the state. A cached list stays shown during the
// fetch, with no fetching mark, and keeps its rows if the fetch fails.
QCoro::Task<void> TasksController::load(TasksView key)
{
    QPointer<TasksController> self(this);
    const qint64 g = m_generation;
    if (!_live(g))
        co_return;
    // Only a list not yet cached is marked as fetching and has its previous error cleared before
    // the wait.
    const bool cached = state().findList(key) != nullptr;
    if (!cached) {
        TasksStateChanges start;
        QSet<TasksView> fetching = state().fetching;
        fetching.insert(key);
        QHash<TasksView, ApiError> errors = state().listErrors;
        errors.remove(key);
        start.fetching = std::move(fetching);
        start.listErrors = std::move(errors);
        _publish(state().copyWith(start));
    }
    std::optional<QList<TodoItem>> answer;
    std::optional<ApiError> failure;
    try {
        answer = co_await _fetch(key);
    } catch (const ApiError &e) {
        failure = e;
    }
    if (!self || !_live(g))
        co_return;
    TasksStateChanges done;
    QSet<TasksView> fetching = state().fetching;
    fetching.remove(key);
    done.fetching = std::move(fetching);
    // A board deleted while its list loaded stays deleted: its list is not shown again.
    if (key.boardId && m_deletedBoards.contains(*key.boardId)) {
        // The error entry is dropped too, so a deleted board leaves neither rows nor an error
        // behind.
        QHash<TasksView, ApiError> errors = state().listErrors;
        errors.remove(key);
        done.listErrors = std::move(errors);
        _publish(state().copyWith(done));
        co_return;
    }
    if (failure) {
        // A failed reload of a cached list records no error, so the old rows stay on screen with
        // no error state. A first load that fails stores its error under the key.
        if (!cached) {
            QHash<TasksView, ApiError> errors = state().listErrors;
            errors.insert(key, *failure);
            done.listErrors = std::move(errors);
        }
        _publish(state().copyWith(done));
        co_return;
    }
    // Nothing of a board deleted meanwhile comes back with the answer.
    if (!m_deletedBoards.isEmpty())
        answer->removeIf([this](const TodoItem &t) { return t.boardId() && m_deletedBoards.contains(*t.boardId()); });
    // The answered copies are the newest: they replace that task in every other list and
    // in `loose`, so that every list shows one task alike.
    const QHash<qint64, TodoItem> answered = byId(*answer);
    // The answered list replaces the key's previous rows in full, or is appended as a new entry.
    QList<TaskList> lists = withList(state().lists, key, std::move(*answer));
    for (TaskList &entry : lists) {
        if (entry.first == key)
            continue;
        // `replaced` gives a new rows value sharing the rest. Equal rows are left alone, so an
        // unchanged list keeps its identity.
        for (qsizetype at = 0; at < entry.second.size(); ++at)
            if (const auto it = answered.constFind(entry.second.at(at).id());
                it != answered.cend() && !(entry.second.at(at) == *it))
                entry.second = entry.second.replaced(at, *it);
    }
    done.lists = std::move(lists);
    bool looseChanged = false;
    // Loose tasks that the answer also holds take the answered copy; `loose` is republished only
    // when one changed.
    QMap<qint64, TodoItem> loose = state().loose;
    for (auto it = loose.begin(); it != loose.end(); ++it)
        if (const auto found = answered.constFind(it.key()); found != answered.cend() && !(it.value() == *found)) {
            it.value() = *found;
            looseChanged = true;
        }
    if (looseChanged)
        done.loose = std::move(loose);
    _publish(state().copyWith(done));
}

// The "mine" view asks for the `assigned` scope. `boardId` is passed as the key holds it, set or
// not.
QCoro::Task<QList<TodoItem>> TasksController::_fetch(TasksView key)
{
    const std::shared_ptr<SovraApi> api = m_api;
    const std::shared_ptr<const L> texts = _texts();
    std::optional<QString> scope;
    if (key.mine)
        scope = QStringLiteral("assigned");
    // An answer that is not the service's (a portal's page, a field of the wrong kind) fails
    // the load like any refusal.
    co_return co_await _asApiError(api->todos(key.boardId, scope), texts);
}

// Reloads the boards overview to update the counts it carries, and never touches the loading flag
// or the error.
QCoro::Task<void> TasksController::_refreshCounts()
{
    QPointer<TasksController> self(this);
    const qint64 g = m_generation;
    if (!_live(g))
        co_return;
    std::optional<std::pair<quint64, BoardsOverview>> answer;
    try {
        answer = co_await _readBoards(g);
    } catch (const ApiError &) {
        co_return; // the counts keep their values
    }
    if (!self || !answer || !_live(g))
        co_return;
    TasksStateChanges counts;
    _takeBoards(answer->first, answer->second, counts);
    // `boards` is set only when `_takeBoards` accepted this read, so a read older than the shown
    // one publishes nothing.
    if (counts.boards)
        _publish(state().copyWith(counts));
}

// ---- list upkeep ---------------------------------------------------------------------------

std::optional<TodoItem> TasksController::itemById(qint64 id) const
{
    return state().itemOf(id);
}

// Prefers the copy in the state, from any list or `loose`, over the caller's copy, which may be
// outdated. It falls back to the given copy when the id is nowhere.
TodoItem TasksController::_liveCopy(const TodoItem &given) const
{
    return itemById(given.id()).value_or(given);
}

// Updates a task where it already appears and never adds it. If the id is in no list and not in
// `loose`, nothing is published.
void TasksController::_put(const TodoItem &task)
{
    const TasksState &now = state();
    const qint64 id = task.id();
    QList<TaskList> lists = now.lists;
    bool changed = false;
    for (qsizetype k = 0; k < now.lists.size(); ++k) {
        const TaskRows &list = now.lists[k].second;
        const qsizetype at = indexOfId(list, id);
        if (at < 0)
            continue;
        // An id is at most once in a list; the copy shares every other chunk of rows.
        lists[k].second = list.replaced(at, task);
        changed = true;
    }
    // Lists and `loose` are published in one change, so observers never see them disagree.
    const bool inLoose = now.loose.contains(id);
    if (!changed && !inLoose)
        return;
    TasksStateChanges c;
    if (changed)
        c.lists = std::move(lists);
    if (inLoose) {
        QMap<qint64, TodoItem> loose = now.loose;
        loose.insert(id, task);
        c.loose = std::move(loose);
    }
    _publish(now.copyWith(c));
}

// Removes the id from every list and from `loose`. If it is nowhere, nothing is published.
void TasksController::_drop(qint64 id)
{
    const TasksState &now = state();
    QList<TaskList> lists = now.lists;
    bool changed = false;
    for (qsizetype k = 0; k < now.lists.size(); ++k) {
        if (indexOfId(now.lists[k].second, id) < 0)
            continue;
        lists[k].second = withoutId(now.lists[k].second, id);
        changed = true;
    }
    const bool inLoose = now.loose.contains(id);
    if (!changed && !inLoose)
        return;
    TasksStateChanges c;
    if (changed)
        c.lists = std::move(lists);
    if (inLoose) {
        QMap<qint64, TodoItem> loose = now.loose;
        loose.remove(id);
        c.loose = std::move(loose);
    }
    _publish(now.copyWith(c));
}

// Adds to loaded lists only: a personal task goes to the front of the personal list, a board task
// to the end of its board's list, and a task assigned to the user also to the front of "mine".
void TasksController::_insert(const TodoItem &task)
{
    QList<TaskList> lists = state().lists;
    bool changed = false;
    // A list that already holds the id is left as it is, so an answer that a reload delivered
    // first is not doubled.
    auto insertInto = [&](const TasksView &key, bool front) {
        for (TaskList &entry : lists) {
            if (!(entry.first == key))
                continue;
            if (indexOfId(entry.second, task.id()) >= 0)
                return;
            if (front)
                entry.second.prepend(task);
            else
                entry.second.append(task);
            changed = true;
            return;
        }
    };
    if (!task.boardId())
        insertInto(TasksView::personalKey(), true);
    else
        insertInto(TasksView::board(*task.boardId()), false);
    if (task.assignedToMe())
        insertInto(TasksView::mineKey(), true);
    if (!changed)
        return;
    TasksStateChanges c;
    c.lists = std::move(lists);
    _publish(state().copyWith(c));
}

// Keeps "mine" in step with the task's assignment after an assignee change. It does nothing when
// "mine" is not loaded, or when membership already matches.
void TasksController::_syncMine(const TodoItem &task)
{
    const TaskRows *mine = state().findList(TasksView::mineKey());
    if (!mine)
        return;
    // Updated copies of a task already listed are left to `_put`; only joining or leaving the list
    // happens here.
    const bool listed = indexOfId(*mine, task.id()) >= 0;
    QList<TodoItem> next;
    if (listed && !task.assignedToMe()) {
        next = withoutId(*mine, task.id());
    } else if (!listed && task.assignedToMe()) {
        next = mine->toList();
        next.prepend(task);
    } else {
        return;
    }
    TasksStateChanges c;
    c.lists = withList(state().lists, TasksView::mineKey(), std::move(next));
    _publish(state().copyWith(c));
}

// A known task is updated in place. Any other task is held in `loose`, so that `itemById` and
// later `_put` calls can find it.
void TasksController::adopt(const TodoItem &task)
{
    if (itemById(task.id())) {
        _put(task);
        return;
    }
    QMap<qint64, TodoItem> loose = state().loose;
    loose.insert(task.id(), task);
    TasksStateChanges c;
    c.loose = std::move(loose);
    _publish(state().copyWith(c));
}

// Clamped at zero: a count of 1 with a delta of -3 becomes 0. An unknown task is ignored.
void TasksController::bumpUpdates(qint64 taskId, qint64 delta)
{
    const std::optional<TodoItem> task = itemById(taskId);
    if (!task)
        return;
    TodoItem::Changes c;
    // Only the count changes; every other field comes from the live copy.
    c.updatesCount = std::max<qint64>(0, task->updatesCount() + delta);
    _put(task->copyWith(c));
}

// `change` receives the live copy, and its result is put back into every place that holds the
// task. An unknown id does nothing.
void TasksController::_mutate(qint64 taskId, const std::function<TodoItem(const TodoItem &)> &change)
{
    if (const std::optional<TodoItem> task = itemById(taskId))
        _put(change(*task));
}

// ---- the optimistic edit -------------------------------------------------------------------
//
// The setters are plain functions that work out the new copy and hand it to one coroutine,
// which shows it before its first wait: an edit shows at once and keeps one frame alive
// while the service answers.

namespace {
// An already finished task, for the setters that find nothing to change and so send no request.
QCoro::Task<void> unchanged()
{
    co_return;
}
} // namespace

// For edits whose request is a custom call rather than a PATCH body.
QCoro::Task<void> TasksController::_patch(TodoItem old, TodoItem next, std::function<QCoro::Task<TodoItem>()> call,
                                          std::function<void(const TodoItem &)> after, bool counts)
{
    return _patchWith(std::move(old), std::move(next), std::nullopt, std::move(call), std::move(after), counts);
}

// For single-field edits: `changes` becomes the PATCH body in `_patchWith`.
QCoro::Task<void> TasksController::_patchField(TodoItem task, TodoItem next, TodoChanges changes,
                                               std::function<void(const TodoItem &)> after, bool counts)
{
    return _patchWith(std::move(task), std::move(next), std::move(changes), {}, std::move(after), counts);
}

// Runs `call`. On success the answer is put into the state and returned. On failure `undo` is
// applied to the live task, if given and the controller is still live, and the `ApiError` is
// thrown whether or not the controller is live.
QCoro::Task<std::optional<TodoItem>> TasksController::_answerOrUndo(qint64 taskId,
                                                                    std::function<QCoro::Task<TodoItem>()> call,
                                                                    std::function<TodoItem(const TodoItem &)> undo)
{
    QPointer<TasksController> self(this);
    const qint64 g = m_generation;
    const std::shared_ptr<const L> texts = _texts();
    std::optional<TodoItem> answer;
    std::optional<ApiError> failure;
    try {
        answer = co_await call();
    } catch (...) {
        failure = toApiError(std::current_exception(), *texts);
    }
    // The undo works on the task as it is now, not on a snapshot, so edits that arrived during the
    // request are kept.
    if (failure) {
        if (undo && self && _live(g))
            _mutate(taskId, undo);
        throw *failure;
    }
    // An answer for a disposed or stale controller is not shown; the caller gets nothing and skips
    // its follow-up.
    if (!self || !_live(g))
        co_return std::nullopt;
    // The answer replaces the optimistic copy, so any fields the service set itself are shown from
    // here on.
    _put(*answer);
    co_return answer;
}

// Shows `next` at once, sends the request, and on failure reverts only the fields in which `next`
// differs from `old`.
QCoro::Task<void> TasksController::_patchWith(TodoItem old, TodoItem next, std::optional<TodoChanges> changes,
                                              std::function<QCoro::Task<TodoItem>()> call,
                                              std::function<void(const TodoItem &)> after, bool counts)
{
    QPointer<TasksController> self(this);
    // The optimistic copy is shown before the first wait; a stale controller shows nothing.
    if (_live(m_generation))
        _put(next);
    // Captures the client and id by value, so the request does not depend on this controller
    // staying alive.
    if (changes)
        call = [api = m_api, id = old.id(), body = std::move(*changes)] { return api->updateTodo(id, body); };
    // Only this edit's own fields go back, on the task as it is now: an edit of other fields
    // accepted meanwhile stays.
    const std::optional<TodoItem> answer =
        co_await _answerOrUndo(old.id(), std::move(call),
                               [undo = changesToward(next, old)](const TodoItem &now) { return now.copyWith(undo); });
    // `after` and the count refresh run only on an answer that was shown.
    if (!self || !answer)
        co_return;
    if (after)
        after(*answer);
    // Started without being awaited, so a failed count refresh cannot fail the edit.
    if (counts)
        _refreshCounts();
}

// Compares against the effective status of the live copy and sends no request when it is already
// `status`.
QCoro::Task<void> TasksController::setStatus(TodoItem task, TaskStatus status)
{
    const TodoItem live = _liveCopy(task);
    if (status == taskStatusOf(live))
        return unchanged();
    TodoItem::Changes c;
    c.status = status;
    // Done is stamped locally with the current instant at the clock zone's present offset. For a
    // zone two hours ahead, the offset is 7200 seconds. Any other status clears the done time.
    if (status == TaskStatus::done) {
        const QDateTime now = m_clock.now();
        // Only the status goes into the PATCH body; the done time shown locally is replaced by the
        // service's answer.
        c.doneAt = now.toOffsetFromUtc(m_clock.zoneNow().offsetFromUtc(now));
    } else {
        c.clearDone = true;
    }
    TodoChanges changes;
    changes.status = status;
    // `true` refreshes the board counts after the answer.
    return _patchField(live, live.copyWith(c), std::move(changes), {}, true);
}

QCoro::Task<void> TasksController::toggle(TodoItem task)
{
    // By the effective status of the live copy: a task marked done without a done time is
    // done, so the mark takes it back to todo.
    return setStatus(task, taskStatusOf(_liveCopy(task)) == TaskStatus::done ? TaskStatus::todo : TaskStatus::done);
}

QCoro::Task<void> TasksController::setPriority(TodoItem task, std::optional<TaskPriority> priority)
{
    const TodoItem live = _liveCopy(task);
    // An equal priority, including none for none, sends nothing.
    if (priority == live.priority())
        return unchanged();
    TodoItem::Changes c;
    TodoChanges changes;
    setOrClear(priority, c.priority, c.clearPriority);
    setOrClear(priority, changes.priority, changes.clearPriority);
    return _patchField(live, live.copyWith(c), std::move(changes), {}, false);
}

// An empty `due` clears the due date, both locally and in the PATCH body.
QCoro::Task<void> TasksController::setDue(TodoItem task, std::optional<QDateTime> due)
{
    const TodoItem live = _liveCopy(task);
    TodoItem::Changes c;
    TodoChanges changes;
    setOrClear(due, c.dueAt, c.clearDue);
    setOrClear(due, changes.dueAt, changes.clearDue);
    return _patchField(live, live.copyWith(c), std::move(changes), {}, false);
}

QCoro::Task<void> TasksController::setStart(TodoItem task, std::optional<QDateTime> start)
{
    const TodoItem live = _liveCopy(task);
    TodoItem::Changes c;
    TodoChanges changes;
    setOrClear(start, c.startAt, c.clearStart);
    setOrClear(start, changes.startAt, changes.clearStart);
    return _patchField(live, live.copyWith(c), std::move(changes), {}, false);
}

// Moving to the present group is a no-op. The body carries only the group id.
QCoro::Task<void> TasksController::moveToGroup(TodoItem task, qint64 groupId)
{
    const TodoItem live = _liveCopy(task);
    if (live.groupId() == groupId)
        return unchanged();
    TodoItem::Changes c;
    c.groupId = groupId;
    TodoChanges changes;
    changes.groupId = groupId;
    return _patchField(live, live.copyWith(c), std::move(changes), {}, false);
}

// The list is shown as given, and the service receives only the addresses. The answer then updates
// "mine", adding or removing the task.
QCoro::Task<void> TasksController::setAssignees(TodoItem task, QList<TaskAssignee> assignees)
{
    const TodoItem live = _liveCopy(task);
    TodoItem::Changes c;
    c.assignees = assignees;
    TodoChanges changes;
    changes.assigneeEmails = emailsOf(assignees);
    return _patchField(live, live.copyWith(c), std::move(changes), [this](const TodoItem &answer) { _syncMine(answer); },
                       false);
}

// Matches addresses case-insensitively and removes every assignee with that address; the rest keep
// their order.
QCoro::Task<void> TasksController::removeAssignee(TodoItem task, QString email)
{
    const QString gone = email.toLower();
    QList<TaskAssignee> kept;
    for (const TaskAssignee &a : _liveCopy(task).assignees())
        if (a.email().toLower() != gone)
            kept.append(a);
    return setAssignees(std::move(task), std::move(kept));
}

// True when both lists hold the same addresses, ignoring case, order and repeats. For example,
// "A@x, a@x" equals "a@x".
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
    // Not optimistic: the task appears only once the service answers. An error is thrown to the
    // caller, and nothing is inserted.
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
    // The created task is returned even if the controller went stale meanwhile; only the list
    // update is skipped.
    const TodoItem created = co_await _asApiError(api->createTodo(body), texts);
    if (self && _live(g)) {
        _insert(created);
        _refreshCounts();
    }
    co_return created;
}

// Builds a PATCH body from the form's values against the given `task`. Title and note are always
// sent. The other fields are sent only where they differ, and an absent value clears a field the
// task still has.
QCoro::Task<void> TasksController::edit(TodoItem task, TaskEdit values)
{
    QPointer<TasksController> self(this);
    const qint64 g = m_generation;
    const std::shared_ptr<SovraApi> api = m_api;
    TodoChanges changes;
    changes.title = values.title;
    changes.note = values.note;
    // Status compares with the effective status, so picking the one already shown sends no status.
    if (values.status && *values.status != taskStatusOf(task))
        changes.status = values.status;
    // With no priority in the form and one on the task, the body clears it; if neither has one,
    // nothing is sent.
    if (values.priority) {
        if (values.priority != task.priority())
            changes.priority = values.priority;
    } else if (task.priority()) {
        changes.clearPriority = true;
    }
    if (values.startAt) {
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
    // A group is never cleared through the form; only a different group id is sent.
    if (values.groupId && values.groupId != task.groupId())
        changes.groupId = values.groupId;
    // The addresses are compared as case-insensitive sets, so reordering the assignees sends no
    // change.
    if (values.assignees && !_sameEmails(emailsOf(*values.assignees), emailsOf(task.assignees())))
        changes.assigneeEmails = emailsOf(*values.assignees);
    // Remembered so that "mine" is updated only when the assignees were actually sent.
    const bool assigneesSent = changes.assigneeEmails.has_value();
    const std::shared_ptr<const L> texts = _texts();
    const TodoItem answer = co_await _asApiError(api->updateTodo(task.id(), changes), texts);
    if (!self || !_live(g))
        co_return;
    // The form's edit is not optimistic; the answer is what gets shown.
    _put(answer);
    if (assigneesSent)
        _syncMine(answer);
    _refreshCounts();
}

// Removes the task from view at once. On failure it puts the task back where it was, then
// rethrows.
QCoro::Task<void> TasksController::remove(TodoItem task)
{
    QPointer<TasksController> self(this);
    const qint64 g = m_generation;
    const std::shared_ptr<SovraApi> api = m_api;
    const qint64 id = task.id();
    // Each list's key and the task's index are recorded before `_drop` runs, so a failure can put
    // the task back in place.
    QList<std::pair<TasksView, qsizetype>> places;
    for (const TaskList &entry : state().lists) {
        const qsizetype at = indexOfId(entry.second, id);
        if (at >= 0)
            places.append({entry.first, at});
    }
    std::optional<TodoItem> looseCopy;
    if (const auto it = state().loose.constFind(id); it != state().loose.cend())
        looseCopy = *it;
    // Taken before the drop, while the state still has the live copy to restore.
    const TodoItem live = _liveCopy(task);
    const std::shared_ptr<const L> texts = _texts();
    // Dropped before the request, so the task vanishes from view immediately.
    _drop(id);
    std::optional<ApiError> failure;
    try {
        co_await api->deleteTodo(id);
    } catch (...) {
        failure = toApiError(std::current_exception(), *texts);
    }
    // A successful delete only refreshes the counts; the lists were already updated.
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
                if (indexOfId(entry.second, id) < 0) {
                    // The index is clamped to the list's present length. An index of 5 in a list
                    // that is now 3 long puts the task at the end, at index 3.
                    entry.second.insert(std::clamp<qsizetype>(at, 0, entry.second.size()), live);
                    changed = true;
                }
                break;
            }
        TasksStateChanges c;
        if (changed)
            c.lists = std::move(lists);
        // The loose copy returns only if nothing has put it back meanwhile; that case also forces
        // a publish.
        if (looseCopy && !state().loose.contains(id)) {
            QMap<qint64, TodoItem> loose = state().loose;
            loose.insert(id, *looseCopy);
            c.loose = std::move(loose);
            changed = true;
        }
        if (changed)
            _publish(state().copyWith(c));
    }
    // The failure reaches the caller even when the controller went stale and nothing was restored.
    throw *failure;
}

// ---- checklist -----------------------------------------------------------------------------

QCoro::Task<void> TasksController::addChecklistItem(qint64 taskId, QString title)
{
    // A temporary id from the shared counter, counted down so that it differs from the ids used
    // before. It lets the undo find the optimistic item.
    const qint64 tempId = m_life->nextTempId--;
    const ChecklistItem temp(tempId, title, false, 0);
    // Applied synchronously, so capturing `temp` by reference is enough.
    _mutate(taskId, [&temp](const TodoItem &t) {
        TodoItem::Changes c;
        c.checklist = t.checklist() + QList<ChecklistItem>{temp};
        return t.copyWith(c);
    });
    // On success the answered task replaces the whole task, along with its checklist, so the
    // temporary item goes with it. On failure the item with the temporary id is removed.
    co_await _answerOrUndo(
        taskId, [api = m_api, taskId, title] { return api->addChecklistItem(taskId, title); },
        [tempId](const TodoItem &t) {
            QList<ChecklistItem> list = t.checklist();
            list.removeIf([tempId](const ChecklistItem &i) { return i.id() == tempId; });
            TodoItem::Changes c;
            c.checklist = std::move(list);
            return t.copyWith(c);
        });
}

QCoro::Task<void> TasksController::toggleChecklistItem(qint64 taskId, ChecklistItem item)
{
    // The optimistic flip uses the item's state in the live task. The request sends the opposite
    // of the given item's state.
    const qint64 itemId = item.id();
    _mutate(taskId, [itemId](const TodoItem &t) {
        QList<ChecklistItem> list = t.checklist();
        for (ChecklistItem &entry : list)
            if (entry.id() == itemId)
                entry = ChecklistItem(entry.id(), entry.title(), !entry.isDone(), entry.sort());
        TodoItem::Changes c;
        c.checklist = std::move(list);
        return t.copyWith(c);
    });
    // The undo restores the given item as it was, with its title, order and done state.
    co_await _answerOrUndo(
        taskId, [api = m_api, taskId, itemId, done = !item.isDone()] { return api->updateChecklistItem(taskId, itemId, done); },
        [item](const TodoItem &t) {
            QList<ChecklistItem> list = t.checklist();
            for (ChecklistItem &entry : list)
                if (entry.id() == item.id())
                    entry = item;
            TodoItem::Changes c;
            c.checklist = std::move(list);
            return t.copyWith(c);
        });
}

QCoro::Task<void> TasksController::removeChecklistItem(qint64 taskId, ChecklistItem item)
{
    // Removed from view at once. A failed request appends the item at the end, unless it has
    // reappeared by then.
    const qint64 itemId = item.id();
    _mutate(taskId, [itemId](const TodoItem &t) {
        QList<ChecklistItem> list = t.checklist();
        list.removeIf([itemId](const ChecklistItem &i) { return i.id() == itemId; });
        TodoItem::Changes c;
        c.checklist = std::move(list);
        return t.copyWith(c);
    });
    // Back at the end of the checklist, unless it is there again by now.
    co_await _answerOrUndo(
        taskId, [api = m_api, taskId, itemId] { return api->removeChecklistItem(taskId, itemId); },
        [item](const TodoItem &t) {
            for (const ChecklistItem &entry : t.checklist())
                if (entry.id() == item.id())
                    return t;
            TodoItem::Changes c;
            c.checklist = t.checklist() + QList<ChecklistItem>{item};
            return t.copyWith(c);
        });
}

// ---- attachments ---------------------------------------------------------------------------

QCoro::Task<void> TasksController::uploadAttachment(qint64 taskId, QString path, QString fileName)
{
    // An unreadable file fails before any request is sent, with the unreadable-attachment error.
    MultipartForm form;
    if (!form.addFileFromPath(QStringLiteral("file"), fileName, path))
        throw ApiError(ApiErrorKind::unknown, _texts()->taskAttachmentUnreadable());
    // Nothing is shown before the answer, so there is no undo. The answered task, with its files,
    // replaces the shown one.
    co_await _answerOrUndo(
        taskId, [api = m_api, taskId, form = std::move(form)] { return api->uploadTaskAttachment(taskId, form); }, {});
}

QCoro::Task<void> TasksController::removeAttachment(qint64 taskId, qint64 attachmentId)
{
    // Like an upload: no optimistic change, and the answered task is put into the state.
    co_await _answerOrUndo(
        taskId, [api = m_api, taskId, attachmentId] { return api->removeAttachment(taskId, attachmentId); }, {});
}

} // namespace sovra
