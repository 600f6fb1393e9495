// The one controller of the task lists (holder `todosProvider`): loading the boards and each
// list, keeping every loaded copy of a task in step, the optimistic task edits, and the
// boards and groups.
//
// Generations: every build of the holder (first use, and every change of the session key)
// raises the generation counter, which outlives the rebuilds. Each asynchronous operation
// remembers the generation it started under and, after every wait (rollbacks included),
// touches the state only while that generation is still current, so one identity's answer
// never reaches another identity's lists.
//
// Boards reads: a read that began before a board or group change was shown is asked again
// (its answer would bring back the older board), and an answer older than the one shown is
// left out, so the boards never go back to an earlier copy.
#pragma once

#include "TasksState.h"
#include "WaitingEdits.h"

#include "core/api/SovraApi.h"
#include "core/errors/ApiError.h"
#include "core/state/Container.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace sovra {

/// What outlives every rebuild of the tasks holder: the generation counter and the id of the
/// next temporary checklist item (-1, -2, ... for the life of the application's container).
struct TasksLife {
    qint64 generation = 0;
    qint64 nextTempId = -1;
};

/// The counters of `TasksLife`; not tied to the session.
extern const state::Provider<std::shared_ptr<TasksLife>> tasksLifeProvider;

/// A new task for `TasksController::add`. Title and status are always sent; the rest only
/// when given (the assignees only when there is at least one).
struct NewTask {
    NewTask() = default;
    explicit NewTask(QString t) : title(std::move(t)) {}
    QString title;
    std::optional<qint64> boardId;
    std::optional<qint64> groupId;
    TaskStatus status = TaskStatus::todo;
    QList<TaskAssignee> assignees;
    std::optional<QDateTime> dueAt;
    std::optional<QDateTime> startAt;
    std::optional<QString> note;
    std::optional<TaskPriority> priority;
};

/// The values of the task form for `TasksController::edit`. Title and note are sent
/// whenever given; the rest only when they differ from the task the form started from.
/// Priority, start and due are the form's values: none clears a value the task has.
struct TaskEdit {
    TaskEdit() = default;
    std::optional<QString> title;
    std::optional<QString> note;
    std::optional<TaskStatus> status;
    std::optional<TaskPriority> priority;
    std::optional<QDateTime> startAt;
    std::optional<QDateTime> dueAt;
    std::optional<qint64> groupId;
    std::optional<QList<TaskAssignee>> assignees;
};

class TasksController : public state::Notifier<TasksState>,
                        public std::enable_shared_from_this<TasksController> {
public:
    explicit TasksController(state::Ref ref);

    // ---- loading and list upkeep --------------------------------------------------------
    /// Loads the boards, the managed domains and the personal open count; starts My work's
    /// first load when there are boards and My work is not loaded.
    QCoro::Task<void> loadBoards();
    /// Loads one list. A first load shows in `fetching` and fails into `listErrors`; a
    /// reload of a loaded list shows nothing and keeps the list when it fails.
    QCoro::Task<void> load(TasksView key);
    /// The live copy of a task (`TasksState::itemOf`).
    std::optional<TodoItem> itemById(qint64 id) const;
    /// Takes a task from outside the loaded lists into `loose`, or puts it where it is
    /// loaded.
    void adopt(const TodoItem &task);
    /// Changes the task's count of updates by `delta`, never below 0.
    void bumpUpdates(qint64 taskId, qint64 delta);

    // ---- boards and groups: not optimistic; a failure changes nothing -------------------
    QCoro::Task<TaskBoard> addBoard(QString name, std::optional<QString> domain = std::nullopt);
    QCoro::Task<void> renameBoard(TaskBoard board, QString name);
    /// Also drops the board's tasks from My work and `loose` (the service deletes them) and
    /// refreshes the counts.
    QCoro::Task<void> deleteBoard(TaskBoard board);
    QCoro::Task<TaskGroup> addGroup(TaskBoard board, QString name, QString color);
    QCoro::Task<void> updateGroup(TaskGroup group, std::optional<QString> name = std::nullopt,
                                  std::optional<QString> color = std::nullopt);
    /// Moves the group's loaded tasks to the first remaining group, then waits for the
    /// board's reload.
    QCoro::Task<void> deleteGroup(TaskGroup group);

    // ---- task edits ---------------------------------------------------------------------
    // Every edit passes its failure on to the caller. Single properties, deletion and the
    // checklist are optimistic and undo themselves on an ApiError (only then).
    QCoro::Task<TodoItem> add(NewTask task);
    QCoro::Task<void> edit(TodoItem task, TaskEdit values);
    QCoro::Task<void> setStatus(TodoItem task, TaskStatus status);
    /// Done when the given copy has no done time, else todo.
    QCoro::Task<void> toggle(TodoItem task);
    QCoro::Task<void> setPriority(TodoItem task, std::optional<TaskPriority> priority);
    QCoro::Task<void> setDue(TodoItem task, std::optional<QDateTime> due);
    QCoro::Task<void> setStart(TodoItem task, std::optional<QDateTime> start);
    QCoro::Task<void> moveToGroup(TodoItem task, qint64 groupId);
    QCoro::Task<void> setAssignees(TodoItem task, QList<TaskAssignee> assignees);
    /// Removes the assignee whose address matches without letter case.
    QCoro::Task<void> removeAssignee(TodoItem task, QString email);
    QCoro::Task<void> remove(TodoItem task);
    QCoro::Task<void> addChecklistItem(qint64 taskId, QString title);
    QCoro::Task<void> toggleChecklistItem(qint64 taskId, ChecklistItem item);
    QCoro::Task<void> removeChecklistItem(qint64 taskId, ChecklistItem item);
    /// Streams the file at `path` as the form's "file" part under `fileName`.
    QCoro::Task<void> uploadAttachment(qint64 taskId, QString path, QString fileName);
    QCoro::Task<void> removeAttachment(qint64 taskId, qint64 attachmentId);

    // ---- generations ----------------------------------------------------------------------
    /// The generation this controller was built under.
    qint64 generation() const { return m_generation; }
    /// The generation counter now.
    qint64 _generation() const { return m_life->generation; }
    /// The holder still shows this controller's state and `generation` is still current:
    /// what every continuation checks before it touches the state.
    bool _live(qint64 generation) const;

    // ---- the steps the operations are made of (the views' helpers and tests use them) ------
    QCoro::Task<QList<TodoItem>> _fetch(TasksView key);
    /// Re-reads the boards and counts; an ApiError is ignored, and so is an answer older
    /// than the boards shown.
    QCoro::Task<void> _refreshCounts();
    /// Replaces the task by id in every list and in `loose`; adds it nowhere.
    void _put(const TodoItem &task);
    /// Removes the task by id from every list and from `loose`.
    void _drop(qint64 id);
    /// Inserts a task the service just created: first in the personal list, last in its
    /// board's list, first in My work when assigned to the user; only into loaded lists
    /// that lack its id.
    void _insert(const TodoItem &task);
    /// Adds the task to My work (first) or drops it from there by `assignedToMe`.
    void _syncMine(const TodoItem &task);
    /// Puts the change of the live copy; nothing when the task is loaded nowhere.
    void _mutate(qint64 taskId, const std::function<TodoItem(const TodoItem &)> &change);
    /// Replaces every board of that id, order kept.
    void _putBoard(const TaskBoard &board);
    /// The optimistic edit: shows `next`, runs `call`, shows the service's answer (then
    /// `after` with it, and a refresh of the counts when `counts`); on an ApiError shows
    /// `old` again and passes the error on.
    QCoro::Task<void> _patch(TodoItem old, TodoItem next, std::function<QCoro::Task<TodoItem>()> call,
                             std::function<void(const TodoItem &)> after = {}, bool counts = false);
    /// The same set of addresses without letter case or repeats.
    static bool _sameEmails(const QStringList &next, const QStringList &present);
    /// `tasksToken` of the controller's session.
    std::optional<QString> _token() const;
    /// The interface texts now (the message of a failure that is no ApiError).
    std::shared_ptr<const L> _texts() const;
    /// Waits for a service call; a failure of any kind (a 200 answer that is not the
    /// service's, a field of the wrong kind) passes on as an ApiError in `texts`.
    template<class T>
    static QCoro::Task<T> _asApiError(QCoro::Task<T> call, std::shared_ptr<const L> texts);
    /// The client of every task call of this controller (chosen by the token rule when it
    /// was built).
    std::shared_ptr<SovraApi> _api() const { return m_api; }

private:
    /// Publishes a new state.
    void _publish(TasksState next) { setState(std::move(next)); }
    /// The single-property setters' common path: the live copy of `task` with `local` put on
    /// it shown at once, and the PATCH of `changes`; nothing when `unchangedIn` (if given)
    /// finds the live copy has the value already.
    QCoro::Task<void> _patchField(TodoItem task, TodoItem::Changes local, TodoChanges changes,
                                  std::function<bool(const TodoItem &)> unchangedIn,
                                  std::function<void(const TodoItem &)> after, bool counts);
    /// The one coroutine of `_patch` and `_patchField`: the PATCH of `changes` when given,
    /// else `call`.
    QCoro::Task<void> _patchWith(TodoItem old, TodoItem next, WaitingEdits::Fields fields,
                                 std::optional<TodoChanges> changes, std::function<QCoro::Task<TodoItem>()> call,
                                 std::function<void(const TodoItem &)> after, bool counts);
    /// Waits for the service's answer to a change of the task that is shown already (or to
    /// no change, without `undo`), the edit `ticket` of `m_waiting` (one is taken when none
    /// is given). The answer replaces the task as far as `m_waiting` lets it; a failure of
    /// any kind ends as an ApiError, after the edit's fields went back as far as `m_waiting`
    /// lets them and `undo` was put on the task as it is then. Neither happens once the
    /// controller or its generation is gone. Gives the answer, none when dropped.
    QCoro::Task<std::optional<TodoItem>> _answerOrUndo(qint64 taskId, std::function<QCoro::Task<TodoItem>()> call,
                                                       std::function<TodoItem(const TodoItem &)> undo,
                                                       std::optional<quint64> ticket = std::nullopt);
    /// The live copy of the task (`itemById`), else the copy given.
    TodoItem _liveCopy(const TodoItem &given) const;
    /// Reads the boards and counts, and reads them again while a board or group change was
    /// shown after the read began (its answer would take that change back). The number of
    /// the read whose answer it gives, with the answer; none when `generation` has ended.
    QCoro::Task<std::optional<std::pair<quint64, BoardsOverview>>> _readBoards(qint64 generation);
    /// Puts a read's boards and counts into `changes` unless a later read is shown already.
    void _takeBoards(quint64 read, const BoardsOverview &answer, TasksStateChanges &changes);
    /// A board or group change is being shown: boards reads begun before it are out of date.
    void _boardsChanged() { m_boardsChangedAt = ++m_boardsNumber; }

    std::shared_ptr<TasksLife> m_life;
    qint64 m_generation = 0;
    TasksClock m_clock;
    std::shared_ptr<SovraApi> m_api;
    // Boards reads and board or group changes take their numbers from one counter, in the
    // order they begin or are shown: the last number given, the last change's, and the
    // number of the read whose boards are shown.
    quint64 m_boardsNumber = 0;
    quint64 m_boardsChangedAt = 0;
    quint64 m_boardsShownRead = 0;
    // Boards this controller deleted: a list load that ends later brings none of them back.
    QSet<qint64> m_deletedBoards;
    // The task edits that wait for their answers.
    WaitingEdits m_waiting;
};

template<class T>
QCoro::Task<T> TasksController::_asApiError(QCoro::Task<T> call, std::shared_ptr<const L> texts)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(call);
        else
            co_return co_await std::move(call);
    } catch (...) {
        throw toApiError(std::current_exception(), *texts);
    }
}

/// The application's tasks controller, rebuilt from the initial state on every change of
/// the session key.
extern const state::NotifierProvider<TasksController> todosProvider;

} // namespace sovra
