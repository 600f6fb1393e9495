/*
 * Implements the tasks state's queries, the zone and clock providers, the overdue rule, the choice
 * of token and client for task calls, and the count helpers. `copyWith` builds each new state from
 * a copy of the old one, so a reader keeps a consistent snapshot. The lookups scan the ordered
 * lists one by one. The zone provider polls the system zone and invalidates itself when the zone
 * changes, and `tasksClockProvider` watches it, so the clock is rebuilt after each zone change.
 */
#include "TasksState.h"

#include "core/auth/AuthController.h"
#include "core/auth/AuthState.h"
#include "core/auth/SessionProviders.h"

#include <QTimer>

namespace sovra {

size_t qHash(const TasksView &key, size_t seed) noexcept
{
    // `has_value` is hashed on its own so that no board and board 0 stay apart: the personal key
    // hashes (false, false, 0), while board(0) hashes (false, true, 0).
    return qHashMulti(seed, key.mine, key.boardId.has_value(), key.boardId.value_or(0));
}

TasksState TasksState::copyWith(const TasksStateChanges &c) const
{
    TasksState next = *this;
    if (c.boards)
        next.boards = *c.boards;
    if (c.managed)
        next.managed = *c.managed;
    if (c.personalOpen)
        next.personalOpen = *c.personalOpen;
    if (c.lists)
        next.lists = *c.lists;
    if (c.fetching)
        next.fetching = *c.fetching;
    if (c.listErrors)
        next.listErrors = *c.listErrors;
    if (c.loose)
        next.loose = *c.loose;
    if (c.loading)
        next.loading = *c.loading;
    // `clearError` is checked first, so a change that both gives an error and clears it ends with
    // no error.
    if (c.clearError)
        next.error.reset();
    else if (c.error)
        next.error = *c.error;
    return next;
}

const TaskRows *TasksState::findList(const TasksView &key) const
{
    for (const TaskList &entry : lists)
        if (entry.first == key)
            return &entry.second;
    return nullptr;
}

std::optional<QList<TodoItem>> TasksState::listOf(const TasksView &key) const
{
    if (const TaskRows *list = findList(key))
        return list->toList();
    return std::nullopt;
}

std::optional<TodoItem> TasksState::itemOf(qint64 id) const
{
    // Loaded lists are searched in load order before the loose copies, so a loose copy of a task
    // that is also in a loaded list is never returned.
    for (const TaskList &entry : lists)
        if (const qsizetype at = entry.second.indexOfId(id); at >= 0)
            return entry.second.at(at);
    const auto it = loose.constFind(id);
    if (it != loose.cend())
        return *it;
    return std::nullopt;
}

std::optional<TaskBoard> TasksState::boardById(std::optional<qint64> id) const
{
    if (!id)
        return std::nullopt;
    for (const TaskBoard &board : boards)
        if (board.id() == *id)
            return board;
    return std::nullopt;
}

bool TasksState::managesBoard(const TaskBoard &board) const
{
    // The domain must match exactly, with case, so "A" does not match "a".
    return board.canManage() || managed.contains(board.domain(), Qt::CaseSensitive);
}

QString taskBoardModeName(TaskBoardMode mode)
{
    return mode == TaskBoardMode::kanban ? QStringLiteral("kanban") : QStringLiteral("table");
}

TaskStatus taskStatusOf(const TodoItem &task)
{
    return task.doneAt() ? TaskStatus::done : task.status();
}

QTimeZone TasksClock::zoneNow() const
{
    // An invalid zone, such as the one `system()` sets, looks up the system zone at every call, so
    // a zone change applies without a new clock.
    return zone.isValid() ? zone : QTimeZone::systemTimeZone();
}

TasksClock TasksClock::system()
{
    return TasksClock{[] { return QDateTime::currentDateTimeUtc(); }, QTimeZone()};
}

const state::Provider<QByteArray> systemZoneProvider(
    QStringLiteral("systemZoneProvider"),
    [](state::Ref ref) {
        const QByteArray id = QTimeZone::systemTimeZoneId();
        // No platform tells the application of a new zone: it is asked once a second (the
        // environment, then a look at /etc/localtime's entry), as the date texts do. A coarse
        // timer lets the system fold the wake-up into others.
        auto *poll = new QTimer(ref.scope());
        poll->setTimerType(Qt::VeryCoarseTimer);
        poll->setInterval(1000);
        QObject::connect(poll, &QTimer::timeout, ref.scope(), [ref, id] {
            // The `mounted()` check keeps a ref that is no longer mounted from being invalidated
            // by a timer that is still running.
            if (ref.mounted() && QTimeZone::systemTimeZoneId() != id)
                ref.invalidateSelf();
        });
        poll->start();
        return id;
    },
    {.autoDispose = true});

const state::Provider<TasksClock> tasksClockProvider(QStringLiteral("tasksClockProvider"), [](state::Ref ref) {
    // Watching the zone id makes this provider build its clock again when the zone changes, which
    // notifies the views that watch it.
    ref.watch(systemZoneProvider);
    return TasksClock::system();
});

bool isTaskOverdue(const TodoItem &task, const QDateTime &now, const QTimeZone &zone)
{
    if (task.doneAt() || !task.dueAt() || !task.dueAt()->isValid())
        return false;
    // Only calendar days in `zone` are compared. For example, a due time of 23:00 UTC falls on the
    // next day in a zone at UTC+2, so the task counts as overdue only from the day after that.
    return task.dueAt()->toTimeZone(zone).date() < now.toTimeZone(zone).date();
}

bool isTaskOverdue(const TodoItem &task, const TasksClock &clock)
{
    return isTaskOverdue(task, clock.now(), clock.zoneNow());
}

std::optional<QString> tasksToken(const AuthState &session)
{
    // A company token is used only when no mailbox is active. Otherwise this returns none, and
    // `tasksApi` falls back to the active identity's client.
    if (!session.hasActiveMailbox() && session.company)
        return session.company->token();
    return std::nullopt;
}

std::optional<QString> tasksToken(state::Container &container)
{
    return tasksToken(container.read(authControllerProvider));
}

std::shared_ptr<SovraApi> tasksApi(state::Container &container)
{
    const AuthState &session = container.read(authControllerProvider);
    if (const std::optional<QString> token = tasksToken(session))
        return apiWithToken(container, *token);
    return container.read(identityApiProvider(activeIdentity(session)));
}

std::optional<qint64> myWorkOpenCount(const TasksState &state)
{
    const TaskRows *mine = state.findList(TasksView::mineKey());
    if (!mine)
        return std::nullopt;
    // Only `doneAt` is counted, so a task whose status is done but has no `doneAt` still counts as
    // open.
    return qint64(std::count_if(mine->cbegin(), mine->cend(), [](const TodoItem &t) { return !t.doneAt(); }));
}

QString taskCountText(std::optional<qint64> count)
{
    // Zero and none both give an empty text: 0 gives "", and 3 gives "3".
    return count && *count > 0 ? QString::number(*count) : QString();
}

} // namespace sovra
