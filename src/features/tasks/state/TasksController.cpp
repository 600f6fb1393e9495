// The tasks controller: its build, the loads and the list upkeep. The task edits are in
// TasksEdits.cpp, the checklist and attachment edits in TasksChecklist.cpp, the board and
// group operations in TasksBoards.cpp.
#include "TasksController.h"

#include "core/auth/AuthController.h"
#include "core/auth/AuthState.h"
#include "core/auth/SessionProviders.h"
#include "core/i18n/LocaleProviders.h"

#include <QMetaObject>
#include <QPointer>

#include <algorithm>

namespace sovra {

namespace {

// The row's place in `list`, negative when the id is absent; every caller here tests `< 0` or `>=
// 0`.
qsizetype indexOfId(const TaskRows &list, qint64 id)
{
    return list.indexOfId(id);
}

// A copy without every row that has the id, with the other rows in their order.
QList<TodoItem> withoutId(const TaskRows &list, qint64 id)
{
    QList<TodoItem> out;
    out.reserve(list.size());
    for (const TodoItem &task : list)
        if (task.id() != id)
            out.append(task);
    return out;
}

// Replaces the rows of the first entry keyed `key`, or appends a new entry at the end when there
// is none. For example, [Mine, Board 4] with key Board 7 becomes [Mine, Board 4, Board 7].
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

/// The answered copies by id.
QHash<qint64, TodoItem> byId(const QList<TodoItem> &tasks)
{
    // Should an answer hold an id twice, the later copy wins, since `insert` replaces.
    QHash<qint64, TodoItem> out;
    out.reserve(tasks.size());
    for (const TodoItem &t : tasks)
        out.insert(t.id(), t);
    return out;
}

} // namespace

// One shared object holding the generation counter and the temporary id counter, read by every
// build of the controller.
const state::Provider<std::shared_ptr<TasksLife>> tasksLifeProvider(
    QStringLiteral("tasksLifeProvider"), [](state::Ref) { return std::make_shared<TasksLife>(); });

const state::NotifierProvider<TasksController> todosProvider(
    QStringLiteral("todosProvider"), [](state::Ref ref) { return std::make_shared<TasksController>(ref); });

TasksController::TasksController(state::Ref ref)
    : Notifier(ref, TasksState{}), m_life(ref.read(tasksLifeProvider)), m_clock(ref.read(tasksClockProvider))
{
    // The watch ties this holder to the session key, so a change of identity builds a new
    // controller with its own client.
    ref.watch(sessionKeyProvider);
    // Each build takes a new number from the shared counter; continuations started under an older
    // build fail `_live` and touch nothing.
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
    // Queued to the event loop so the build hands out its initial state first; the weak scope
    // stops the load when this build was disposed before the call ran.
    QMetaObject::invokeMethod(
        this,
        [this, scope]() {
            if (auto s = scope.lock(); s && s->alive)
                loadBoards();
        },
        Qt::QueuedConnection);
}

bool TasksController::_live(qint64 generation) const
{
    // Live only while mounted and while both the shared counter and this build still hold
    // `generation`. A newer build raises the shared counter, so an older build's work stops.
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
    QPointer<TasksController> self(this);
    const std::shared_ptr<SovraApi> api = m_api;
    const std::shared_ptr<const L> texts = _texts();
    for (;;) {
        // Each attempt gets a new number. The loop ends with an answer numbered above
        // `m_boardsChangedAt`, with an ApiError thrown out of it, or with none when the holder
        // went away.
        const quint64 read = ++m_boardsNumber;
        BoardsOverview answer = co_await _asApiError(api->boards(), texts);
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
    // Reads can end out of order. For example, with read 6 shown, read 5 ends later and is
    // skipped; a read equal to the shown one is taken.
    if (read < m_boardsShownRead)
        return; // a later read is shown already
    m_boardsShownRead = read;
    changes.boards = answer.boards;
    changes.managed = answer.managed;
    changes.personalOpen = answer.personalOpen;
}

QCoro::Task<void> TasksController::loadBoards()
{
    QPointer<TasksController> self(this);
    const qint64 g = m_generation;
    if (!_live(g))
        co_return;
    // The loading flag is raised and the last error cleared before the read, so a retry shows no
    // stale error.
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
    // No failure and no answer means `_readBoards` saw the holder go or the generation change;
    // nothing is published then.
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
    // Once boards exist, My work is loaded if it is not held yet; that load is not awaited here.
    if (!state().boards.isEmpty() && !state().findList(TasksView::mineKey()))
        load(TasksView::mineKey());
}

QCoro::Task<void> TasksController::load(TasksView key)
{
    QPointer<TasksController> self(this);
    const qint64 g = m_generation;
    if (!_live(g))
        co_return;
    // A held list is refreshed quietly: no fetching mark, no error cleared, and a failed refresh
    // keeps the rows and records no error.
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
        // The fetching mark and any error for the deleted board's list are still cleared.
        QHash<TasksView, ApiError> errors = state().listErrors;
        errors.remove(key);
        done.listErrors = std::move(errors);
        _publish(state().copyWith(done));
        co_return;
    }
    if (failure) {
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
    // The answer replaces the key's list, or is added at the end. In other lists, only rows whose
    // copy differs are swapped, so equal rows keep their shared data.
    QList<TaskList> lists = withList(state().lists, key, std::move(*answer));
    for (TaskList &entry : lists) {
        if (entry.first == key)
            continue;
        for (qsizetype at = 0; at < entry.second.size(); ++at)
            if (const auto it = answered.constFind(entry.second.at(at).id());
                it != answered.cend() && !(entry.second.at(at) == *it))
                entry.second = entry.second.replaced(at, *it);
    }
    done.lists = std::move(lists);
    bool looseChanged = false;
    QMap<qint64, TodoItem> loose = state().loose;
    // `loose` is updated only for ids already in it; answered tasks are never added to it here.
    for (auto it = loose.begin(); it != loose.end(); ++it)
        if (const auto found = answered.constFind(it.key()); found != answered.cend() && !(it.value() == *found)) {
            it.value() = *found;
            looseChanged = true;
        }
    if (looseChanged)
        done.loose = std::move(loose);
    _publish(state().copyWith(done));
}

QCoro::Task<QList<TodoItem>> TasksController::_fetch(TasksView key)
{
    const std::shared_ptr<SovraApi> api = m_api;
    const std::shared_ptr<const L> texts = _texts();
    std::optional<QString> scope;
    // Only My work asks with the scope "assigned"; the key's board id, when it has one, is passed
    // as it is.
    if (key.mine)
        scope = QStringLiteral("assigned");
    // An answer that is not the service's (a portal's page, a field of the wrong kind) fails
    // the load like any refusal.
    co_return co_await _asApiError(api->todos(key.boardId, scope), texts);
}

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
    // `_takeBoards` leaves `boards` unset when a later read is already shown; then nothing is
    // published.
    if (counts.boards)
        _publish(state().copyWith(counts));
}

// ---- list upkeep ---------------------------------------------------------------------------

std::optional<TodoItem> TasksController::itemById(qint64 id) const
{
    return state().itemOf(id);
}

TodoItem TasksController::_liveCopy(const TodoItem &given) const
{
    // The held copy of the task when one exists, else the given one.
    return itemById(given.id()).value_or(given);
}

void TasksController::_put(const TodoItem &task)
{
    // Every list holding the id has that one row swapped in a copy; `now` is read only before the
    // single publish at the end.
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
    // `_put` never adds: a task in no list and not in `loose` is left out, and nothing is
    // published.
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

// Removes the task from every list and from `loose` with one publish, or does nothing when it is
// held nowhere.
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

void TasksController::_insert(const TodoItem &task)
{
    QList<TaskList> lists = state().lists;
    bool changed = false;
    // Adds only to lists already held, and never twice to one list; rows go to the front or the
    // end as `front` says.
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
    // A task without a board goes to the top of the personal list, else to the end of its board's
    // list; My work also gets it at the top when it is assigned to the caller.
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

void TasksController::_syncMine(const TodoItem &task)
{
    // Nothing happens while My work is not held. A held list gains the task at the top when it
    // became assigned, or loses it when it no longer is.
    const TaskRows *mine = state().findList(TasksView::mineKey());
    if (!mine)
        return;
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

void TasksController::adopt(const TodoItem &task)
{
    // A task held anywhere is replaced everywhere; a task held nowhere goes into `loose` only, not
    // into any list.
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

void TasksController::bumpUpdates(qint64 taskId, qint64 delta)
{
    const std::optional<TodoItem> task = itemById(taskId);
    if (!task)
        return;
    TodoItem::Changes c;
    // The count never goes below zero: for example, a count of 0 bumped by -1 stays 0.
    c.updatesCount = std::max<qint64>(0, task->updatesCount() + delta);
    _put(task->copyWith(c));
}

void TasksController::_mutate(qint64 taskId, const std::function<TodoItem(const TodoItem &)> &change)
{
    // The change gets the held copy; nothing happens for an id held nowhere.
    if (const std::optional<TodoItem> task = itemById(taskId))
        _put(change(*task));
}
} // namespace sovra
