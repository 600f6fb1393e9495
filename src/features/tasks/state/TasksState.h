// The shared base of the task lists: the key of one loaded list (`TasksView`), the one
// immutable state of the tasks controller (`TasksState`) with its queries, the board
// presentation, a task's effective status and whether it is overdue, the token rule of
// every task call, and the clock the task views judge dates by.
#pragma once

#include "core/api/SovraApi.h"
#include "core/api/models/TaskRecords.h"
#include "features/tasks/TaskRows.h"
#include "core/errors/ApiError.h"
#include "core/state/Container.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace sovra {

class AuthState;

/// The key of one task list: My work, the personal list, or one board's tasks.
struct TasksView {
    /// The tasks assigned to the user (My work).
    bool mine = false;
    /// The board whose tasks the list holds; none for My work and the personal list.
    std::optional<qint64> boardId;

    /// My work: every task assigned to the user (scope "assigned").
    static TasksView mineKey() { return TasksView{true, std::nullopt}; }
    /// The user's tasks without a board.
    static TasksView personalKey() { return TasksView{false, std::nullopt}; }
    /// One board's tasks.
    static TasksView board(qint64 id) { return TasksView{false, id}; }

    bool operator==(const TasksView &other) const { return mine == other.mine && boardId == other.boardId; }
};

size_t qHash(const TasksView &key, size_t seed = 0) noexcept;

/// A loaded list under its key.
using TaskList = std::pair<TasksView, TaskRows>;

/// Changes for `TasksState::copyWith` (members in alphabetical order): a value not given
/// keeps the old one; `clearError` sets `error` to none whatever `error` says.
struct TasksStateChanges {
    std::optional<QList<TaskBoard>> boards;
    bool clearError = false;
    std::optional<ApiError> error;
    std::optional<QSet<TasksView>> fetching;
    std::optional<QHash<TasksView, ApiError>> listErrors;
    std::optional<QList<TaskList>> lists;
    std::optional<bool> loading;
    std::optional<QMap<qint64, TodoItem>> loose;
    std::optional<QStringList> managed;
    std::optional<qint64> personalOpen;
};

/// The state of the tasks controller. Immutable: every change copies the collection it
/// touches and the controller publishes a new state, so a view may keep the lists of an
/// older one.
class TasksState {
public:
    /// The boards visible to the user, in the service's order, each with its groups.
    QList<TaskBoard> boards;
    /// The company domains the user manages.
    QStringList managed;
    /// The number of open personal tasks.
    qint64 personalOpen = 0;
    /// Every loaded list, in the order the lists were first loaded; a key at most once.
    QList<TaskList> lists;
    /// Keys whose first load is under way.
    QSet<TasksView> fetching;
    /// The failure of a key's last first load.
    QHash<TasksView, ApiError> listErrors;
    /// Tasks taken in from outside the loaded lists, so that their edits show.
    QMap<qint64, TodoItem> loose;
    /// The boards load is under way.
    bool loading = true;
    /// The failure of the last boards load.
    std::optional<ApiError> error;

    TasksState copyWith(const TasksStateChanges &changes) const;

    /// The loaded list of the key, or none when it is not loaded.
    std::optional<QList<TodoItem>> listOf(const TasksView &key) const;
    /// The loaded list of the key without copying it, or null.
    const TaskRows *findList(const TasksView &key) const;
    /// The first task with that id in the loaded lists (in their order, each from its
    /// start), else the loose copy, else none.
    std::optional<TodoItem> itemOf(qint64 id) const;
    /// The first board with that id; none for no id.
    std::optional<TaskBoard> boardById(std::optional<qint64> id) const;
    /// The user may manage the board: the service says so, or its domain (exactly as
    /// written) is one the user manages.
    bool managesBoard(const TaskBoard &board) const;
    /// The user manages at least one domain.
    bool canManage() const { return !managed.isEmpty(); }
};

/// How a board is shown.
enum class TaskBoardMode { table, kanban };
/// "table" or "kanban", as the preference stores it.
QString taskBoardModeName(TaskBoardMode mode);

/// Done when the task has a finishing time, else its status.
TaskStatus taskStatusOf(const TodoItem &task);

/// The present moment and the zone in which task dates are judged (the system's; tests fix
/// both).
struct TasksClock {
    std::function<QDateTime()> now;
    /// A fixed zone; none follows the system's zone as it is at each use.
    QTimeZone zone;

    /// The zone dates are judged in now.
    QTimeZone zoneNow() const;
    /// The system clock in the system zone, which follows a change of the system's zone.
    static TasksClock system();
};

/// The id of the system's time zone while something holds it, asked again every second: a
/// new zone is a new value.
extern const state::Provider<QByteArray> systemZoneProvider;

/// The clock of the task views, My work's buckets and the local done time. The system clock
/// is made again when the system's zone changes, so that the views that follow this holder
/// redraw their dates; tests set a clock of their own (and make it again to change it).
extern const state::Provider<TasksClock> tasksClockProvider;

/// Not done (no `doneAt`), with a due time whose calendar day in `zone` is before the day
/// of `now` there. A task due today is never overdue; a task with status done but no
/// `doneAt` is judged by its due day.
bool isTaskOverdue(const TodoItem &task, const QDateTime &now, const QTimeZone &zone);
bool isTaskOverdue(const TodoItem &task, const TasksClock &clock);

/// The open tasks (no done time) of the loaded My work list; none while it is not loaded.
std::optional<qint64> myWorkOpenCount(const TasksState &state);
/// A list's count as its row shows it: the number when above 0, else nothing.
QString taskCountText(std::optional<qint64> count);

/// The token every task call passes as its own: the company session's mail-service token
/// when no mailbox is active and a company session is open, else none (the request then
/// carries the active mailbox's token).
std::optional<QString> tasksToken(const AuthState &session);
/// The same, read (not watched) from the container's session.
std::optional<QString> tasksToken(state::Container &container);

/// The client of the task calls for the session as it is now: with a token of its own
/// (`tasksToken`, which never ends a session) in the company view, else the active
/// identity's client.
std::shared_ptr<SovraApi> tasksApi(state::Container &container);

} // namespace sovra
