// The tasks controller's boards and groups. None of these is optimistic: each waits for the
// service and only then changes the state; a failure passes on and changes nothing. Every
// continuation touches the state only while the generation it started under is current.
// Every change shown here is numbered (`_boardsChanged`), so that a boards read that began
// before it is asked again instead of taking the change back.
#include "TasksController.h"

#include <QPointer>

#include <algorithm>

namespace sovra {

namespace {

// A copy of the boards in their order without every board whose id is `id`; when none has it, the
// copy equals the input.
QList<TaskBoard> withoutBoard(const QList<TaskBoard> &boards, qint64 id)
{
    QList<TaskBoard> out;
    out.reserve(boards.size());
    for (const TaskBoard &b : boards)
        if (b.id() != id)
            out.append(b);
    return out;
}

// A copy of `board` whose group list is replaced whole by `groups`; every other field comes from
// `board` through `copyWith`.
TaskBoard withGroups(const TaskBoard &board, QList<TaskGroup> groups)
{
    TaskBoard::Changes changes;
    changes.groups = std::move(groups);
    return board.copyWith(changes);
}

} // namespace

// Replaces every shown board that has `board`'s id. When no board has that id, nothing is numbered
// or published, so an answer that arrives after the board left the list does not bring it back.
void TasksController::_putBoard(const TaskBoard &board)
{
    QList<TaskBoard> boards = state().boards;
    bool found = false;
    for (TaskBoard &b : boards) {
        if (b.id() == board.id()) {
            b = board;
            found = true;
        }
    }
    if (!found)
        return;
    _boardsChanged();
    TasksStateChanges changes;
    changes.boards = std::move(boards);
    _publish(state().copyWith(changes));
}

QCoro::Task<TaskBoard> TasksController::addBoard(QString name, std::optional<QString> domain)
{
    // The pointer turns null if the controller is destroyed during the await. The generation,
    // client and texts are copied before it, so the continuation needs no member to tell whether
    // it may go on.
    QPointer<TasksController> self(this);
    const qint64 g = m_generation;
    const std::shared_ptr<SovraApi> api = m_api;
    const std::shared_ptr<const L> texts = _texts();
    const TaskBoard made = co_await _asApiError(api->createBoard(name, domain), texts);
    if (self && _live(g)) {
        QList<TaskBoard> boards = state().boards;
        boards.append(made);
        _boardsChanged();
        TasksStateChanges changes;
        changes.boards = std::move(boards);
        _publish(state().copyWith(changes));
    }
    // The made board goes back to the caller even when this generation is no longer current and
    // nothing was shown.
    co_return made;
}

QCoro::Task<void> TasksController::renameBoard(TaskBoard board, QString name)
{
    QPointer<TasksController> self(this);
    const qint64 g = m_generation;
    const std::shared_ptr<SovraApi> api = m_api;
    const std::shared_ptr<const L> texts = _texts();
    TaskBoard answer = co_await _asApiError(api->updateBoard(board.id(), name), texts);
    if (!self || !_live(g))
        co_return;
    // An answer without groups keeps the groups shown now, or those of the given board when it has
    // left the list. For example, a rename answered with the board's name alone keeps its three
    // groups instead of showing none.
    if (answer.groups().isEmpty()) {
        const std::optional<TaskBoard> shown = state().boardById(board.id());
        answer = withGroups(answer, shown ? shown->groups() : board.groups());
    }
    _putBoard(answer);
}

QCoro::Task<void> TasksController::deleteBoard(TaskBoard board)
{
    QPointer<TasksController> self(this);
    const qint64 g = m_generation;
    const std::shared_ptr<SovraApi> api = m_api;
    const std::shared_ptr<const L> texts = _texts();
    co_await _asApiError(api->deleteBoard(board.id()), texts);
    if (!self || !_live(g))
        co_return;
    // Kept for the life of this build, so that a `load` of the board still under way drops its
    // answer instead of showing the list again.
    m_deletedBoards.insert(board.id());
    // The service deletes the board's tasks with it: they leave every list and `loose`.
    const TasksView boardKey = TasksView::board(board.id());
    const auto onBoard = [&board](const TodoItem &t) { return t.boardId() == board.id(); };
    QList<TaskList> lists;
    lists.reserve(state().lists.size());
    // The board's own list is dropped. A list without any of its tasks is kept as it is, and any
    // other list is rebuilt with only the tasks of other boards.
    for (const TaskList &entry : state().lists) {
        if (entry.first == boardKey)
            continue;
        if (std::none_of(entry.second.cbegin(), entry.second.cend(), onBoard)) {
            lists.append(entry);
            continue;
        }
        QList<TodoItem> kept;
        kept.reserve(entry.second.size());
        for (const TodoItem &t : entry.second)
            if (!onBoard(t))
                kept.append(t);
        lists.append({entry.first, std::move(kept)});
    }
    QMap<qint64, TodoItem> loose = state().loose;
    loose.removeIf([&onBoard](const QMap<qint64, TodoItem>::iterator it) { return onBoard(it.value()); });
    // A load of the board that is under way or failed leaves no mark either.
    QSet<TasksView> fetching = state().fetching;
    fetching.remove(boardKey);
    QHash<TasksView, ApiError> errors = state().listErrors;
    errors.remove(boardKey);
    _boardsChanged();
    TasksStateChanges changes;
    changes.boards = withoutBoard(state().boards, board.id());
    changes.lists = std::move(lists);
    changes.loose = std::move(loose);
    changes.fetching = std::move(fetching);
    changes.listErrors = std::move(errors);
    _publish(state().copyWith(changes));
    // The boards overview is read again so the other boards' counts follow the deletion; if that
    // read fails, the counts keep their values.
    _refreshCounts();
}

QCoro::Task<TaskGroup> TasksController::addGroup(TaskBoard board, QString name, QString color)
{
    QPointer<TasksController> self(this);
    const qint64 g = m_generation;
    const std::shared_ptr<SovraApi> api = m_api;
    const std::shared_ptr<const L> texts = _texts();
    const TaskGroup made = co_await _asApiError(api->createGroup(board.id(), name, color), texts);
    if (self && _live(g)) {
        // The board as shown now (else the one given); `_putBoard` adds nothing when the
        // board has left the list meanwhile.
        const TaskBoard present = state().boardById(board.id()).value_or(board);
        QList<TaskGroup> groups = present.groups();
        groups.append(made);
        _putBoard(withGroups(present, std::move(groups)));
    }
    co_return made;
}

QCoro::Task<void> TasksController::updateGroup(TaskGroup group, std::optional<QString> name,
                                               std::optional<QString> color)
{
    QPointer<TasksController> self(this);
    const qint64 g = m_generation;
    const std::shared_ptr<SovraApi> api = m_api;
    const std::shared_ptr<const L> texts = _texts();
    const TaskGroup answer = co_await _asApiError(api->updateGroup(group.id(), name, color), texts);
    if (!self || !_live(g))
        co_return;
    // The group's board is found by the group's own board id; when that board is no longer shown,
    // nothing changes.
    const std::optional<TaskBoard> board = state().boardById(group.boardId());
    if (!board)
        co_return;
    QList<TaskGroup> groups = board->groups();
    for (TaskGroup &old : groups) {
        // The rebuilt group takes the answered name, and the answered color only when the answer
        // has one; it keeps the shown id, board and sort. For example, shown red and answered
        // without a color, it stays red.
        if (old.id() == group.id())
            old = TaskGroup(old.id(), old.boardId(), answer.name(), answer.color() ? answer.color() : old.color(),
                            old.sort());
    }
    _putBoard(withGroups(*board, std::move(groups)));
}

QCoro::Task<void> TasksController::deleteGroup(TaskGroup group)
{
    QPointer<TasksController> self(this);
    const qint64 g = m_generation;
    const std::shared_ptr<SovraApi> api = m_api;
    const std::shared_ptr<const L> texts = _texts();
    co_await _asApiError(api->deleteGroup(group.id()), texts);
    if (!self || !_live(g))
        co_return;
    const std::optional<TaskBoard> board = state().boardById(group.boardId());
    if (!board)
        co_return;
    QList<TaskGroup> groups;
    for (const TaskGroup &kept : board->groups())
        if (kept.id() != group.id())
            groups.append(kept);
    // The first remaining group in the board's order, or none when the deleted group was the last.
    // In that case no task is moved here, and only the reload below shows where the tasks went.
    const std::optional<qint64> fallback = groups.isEmpty() ? std::nullopt : std::optional<qint64>(groups.first().id());
    _putBoard(withGroups(*board, groups));

    // The service moves the group's tasks to the first remaining group: show that at once,
    // in every list that holds them (My work too) and in `loose`.
    const TasksView key = TasksView::board(board->id());
    if (fallback) {
        const auto moved = [&group, &fallback](const TodoItem &t) {
            if (t.groupId() != group.id())
                return t;
            TodoItem::Changes c;
            c.groupId = *fallback;
            return t.copyWith(c);
        };
        QList<TaskList> lists = state().lists;
        bool changed = false;
        for (TaskList &entry : lists) {
            for (qsizetype at = 0; at < entry.second.size(); ++at)
                if (entry.second.at(at).groupId() == group.id()) {
                    // `replaced` gives a copy with that one row swapped; every row of the deleted
                    // group in the list is moved, not only the first.
                    entry.second = entry.second.replaced(at, moved(entry.second.at(at)));
                    changed = true;
                }
        }
        QMap<qint64, TodoItem> loose = state().loose;
        bool looseChanged = false;
        for (auto it = loose.begin(); it != loose.end(); ++it)
            if (it.value().groupId() == group.id()) {
                it.value() = moved(it.value());
                looseChanged = true;
            }
        TasksStateChanges changes;
        // Only the parts that changed are set, and nothing is published when no held task was in
        // the group.
        if (changed)
            changes.lists = std::move(lists);
        if (looseChanged)
            changes.loose = std::move(loose);
        if (changed || looseChanged)
            _publish(state().copyWith(changes));
    }
    // The board's list is read again and awaited, so the caller's task ends after it. A held list
    // is refreshed without a fetching mark, and a failed reload records no error for it.
    co_await load(key);
}

} // namespace sovra
