/*
 * View models behind a board page. TaskBoardModeModel mirrors and sets the kanban or table
 * preference, TaskBoardModel works out what the page body shows from the tasks state and loads the
 * board's list, and TaskBoardActionsModel runs task, board and group operations on the tasks
 * controller. Every operation goes through runAction, which turns a controller coroutine into a
 * QML task resolving to an ActionResult, with a thrown failure turned into an ApiError in the
 * current texts. newTaskGroupColor and taskBoardShown are free functions the models use for a new
 * group's colour and for the page's state.
 */
#include "TaskBoardView.h"

#include "features/tasks/state/TaskHolders.h"
#include "features/tasks/pickers/TaskPickers.h"

#include "core/errors/ApiError.h"
#include "core/i18n/LocaleProviders.h"

#include "L.h"

#include <QMetaObject>
#include <QPointer>
#include <QSet>

namespace sovra {

// Picks the first palette colour no group uses, case-insensitively; when every one is taken it
// cycles by group count, e.g. 10 groups over 8 colours gives index 2.
QString newTaskGroupColor(const TaskBoard &board)
{
    const QStringList &palette = taskGroupPalette();
    QSet<QString> taken;
    for (const TaskGroup &g : board.groups())
        taken.insert(g.color().value_or(QString()).toUpper());
    for (const QString &colour : palette)
        if (!taken.contains(colour.toUpper()))
            return colour;
    return palette.at(int(board.groups().size() % palette.size()));
}

TaskBoardShown taskBoardShown(const TasksState &state, qint64 boardId)
{
    const TasksView key = TasksView::board(boardId);
    // A known board shows content once its list exists, a failure only while no fetch of it runs,
    // so a retry shows loading; otherwise loading.
    if (state.boardById(boardId)) {
        if (state.findList(key))
            return TaskBoardShown::content;
        if (state.listErrors.contains(key) && !state.fetching.contains(key))
            return TaskBoardShown::listFailed;
        return TaskBoardShown::loading;
    }
    // An unknown board is loading while the boards load, failed only when there is an error and no
    // boards at all, else gone.
    if (state.loading)
        return TaskBoardShown::loading;
    if (state.error && state.boards.isEmpty())
        return TaskBoardShown::boardsFailed;
    return TaskBoardShown::vanished;
}

namespace {

TaskBoardModeModel::Mode modeOf(TaskBoardMode mode)
{
    return mode == TaskBoardMode::kanban ? TaskBoardModeModel::Kanban : TaskBoardModeModel::Table;
}

/// Runs a controller operation as an action of `owner`.
QCoro::QmlTask runAction(state::Container *container, const QObject *owner,
                         std::function<QCoro::Task<QVariant>(std::shared_ptr<TasksController>)> op,
                         std::function<void()> after = {})
{
    // With no container both are null, and the task resolves at once as a success after running
    // `after`.
    std::shared_ptr<TasksController> c = container ? container->notifier(todosProvider) : nullptr;
    std::shared_ptr<const L> texts = container ? container->read(lProvider) : nullptr;
    return toQmlTask(
        [](std::shared_ptr<TasksController> c, std::function<QCoro::Task<QVariant>(std::shared_ptr<TasksController>)> op,
           std::shared_ptr<const L> texts, std::function<void()> after) -> QCoro::Task<ActionResult> {
            if (!c || !texts) {
                if (after)
                    after();
                co_return ActionResult::success();
            }
            // The failure is held so `after` runs on success and failure alike, before the result
            // is given.
            std::exception_ptr failure;
            QVariant value;
            try {
                value = co_await op(std::move(c));
            } catch (...) {
                failure = std::current_exception();
            }
            if (after)
                after();
            if (failure)
                co_return ActionResult::failure(toApiError(failure, *texts));
            co_return ActionResult::success(std::move(value));
        }(std::move(c), std::move(op), std::move(texts), std::move(after)),
        owner);
}

// An already finished task for an immediate result.
QCoro::Task<ActionResult> resolved(ActionResult result)
{
    co_return result;
}

} // namespace

// ---- the mode ---------------------------------------------------------------------------

TaskBoardModeModel::TaskBoardModeModel(QObject *parent) : TaskBoardModeModel(state::Container::app(), parent) {}

TaskBoardModeModel::TaskBoardModeModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container)
{
    if (!m_container)
        return;
    follow(taskBoardModeProvider, [this] { onMode(); });
    // Reads the current mode once; follow covers later changes.
    onMode();
}

void TaskBoardModeModel::onMode()
{
    const Mode next = modeOf(m_container->read(taskBoardModeProvider));
    // Emits only on a real change.
    if (next == m_mode)
        return;
    m_mode = next;
    emit modeChanged();
}

void TaskBoardModeModel::setMode(Mode mode)
{
    if (!m_container)
        return;
    // The controller shows the mode at once; the write to the preferences goes on alone.
    m_container->notifier(taskBoardModeProvider)->set(mode == Kanban ? TaskBoardMode::kanban : TaskBoardMode::table);
}

// ---- the board's body -------------------------------------------------------------------

TaskBoardModel::TaskBoardModel(QObject *parent) : TaskBoardModel(state::Container::app(), parent) {}

TaskBoardModel::TaskBoardModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container)
{
    if (!m_container)
        return;
    follow(todosProvider, [this] { onState(); });
    follow(taskBoardModeProvider, [this] {
        const auto next = modeOf(m_container->read(taskBoardModeProvider));
        if (next != m_mode) {
            m_mode = next;
            emit modeChanged();
        }
    });
    // The first mode is set without a signal, since nothing is bound yet during construction.
    m_mode = modeOf(m_container->read(taskBoardModeProvider));
    onState();
}

void TaskBoardModel::setBoardId(qint64 id)
{
    if (id == m_boardId)
        return;
    m_boardId = id;
    emit boardIdChanged();
    onState();
    // Before componentComplete, componentComplete schedules the load instead.
    if (m_complete)
        scheduleLoad();
}

void TaskBoardModel::componentComplete()
{
    m_complete = true;
    scheduleLoad();
}

void TaskBoardModel::scheduleLoad()
{
    // Ids of 0 or below have no board to load.
    if (m_boardId <= 0)
        return;
    // After the build that asked for it, never inside it; a board changed again before then
    // loads only the board it ends on.
    QMetaObject::invokeMethod(
        this,
        [this, id = m_boardId] {
            if (id == m_boardId)
                load();
        },
        Qt::QueuedConnection);
}

void TaskBoardModel::onState()
{
    if (!m_container)
        return;
    const TasksState &s = m_container->read(todosProvider);
    const TaskBoardShown shown = taskBoardShown(s, m_boardId);
    // Loading is also what any unhandled state would show.
    Shown next = Loading;
    std::optional<ApiError> error;
    switch (shown) {
    case TaskBoardShown::loading:
        next = Loading;
        break;
    case TaskBoardShown::content:
        next = Content;
        break;
    case TaskBoardShown::listFailed:
        next = ListFailed;
        error = s.listErrors.value(TasksView::board(m_boardId));
        break;
    case TaskBoardShown::boardsFailed:
        next = BoardsFailed;
        error = s.error;
        break;
    case TaskBoardShown::vanished:
        next = Vanished;
        break;
    }
    // The error is compared too, so a new error in the same state still signals.
    if (next != m_shown || error != m_error) {
        m_shown = next;
        m_error = std::move(error);
        emit shownChanged();
    }
    const std::optional<TaskBoard> board = s.boardById(m_boardId);
    const bool manage = board && s.managesBoard(*board);
    if (board != m_board || manage != m_manage) {
        m_board = board;
        m_manage = manage;
        emit boardChanged();
    }
}

QVariant TaskBoardModel::error() const
{
    return m_error ? QVariant::fromValue(*m_error) : QVariant();
}

QVariant TaskBoardModel::board() const
{
    return m_board ? QVariant::fromValue(*m_board) : QVariant();
}

QCoro::QmlTask TaskBoardModel::run(std::function<QCoro::Task<void>(std::shared_ptr<TasksController>)> op)
{
    // Wraps an operation with no result into one giving an empty QVariant.
    return runAction(m_container, this, [op = std::move(op)](std::shared_ptr<TasksController> c) -> QCoro::Task<QVariant> {
        co_await op(std::move(c));
        co_return QVariant();
    });
}

QCoro::QmlTask TaskBoardModel::load()
{
    const TasksView key = TasksView::board(m_boardId);
    return run([key](std::shared_ptr<TasksController> c) { return c->load(key); });
}

QCoro::QmlTask TaskBoardModel::retry()
{
    if (m_shown == BoardsFailed) {
        // The boards, then this board's list, which nothing else asks for once they are back.
        const TasksView key = TasksView::board(m_boardId);
        return run([key](std::shared_ptr<TasksController> c) -> QCoro::Task<void> {
            co_await c->loadBoards();
            co_await c->load(key);
        });
    }
    return load();
}

// ---- actions ----------------------------------------------------------------------------

TaskBoardActionsModel::TaskBoardActionsModel(QObject *parent) : TaskBoardActionsModel(state::Container::app(), parent) {}

TaskBoardActionsModel::TaskBoardActionsModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container)
{
}

QCoro::QmlTask TaskBoardActionsModel::run(std::function<QCoro::Task<QVariant>(std::shared_ptr<TasksController>)> op)
{
    return runAction(m_container, this, std::move(op));
}

QCoro::QmlTask TaskBoardActionsModel::addTask(const QString &text, qint64 boardId, const QVariant &groupId,
                                         TasksModel::Status status)
{
    const QString title = titleOf(text);
    // A blank title or an add still running resolves at once with a default ActionResult, without
    // calling the controller.
    if (title.isEmpty() || m_adding)
        return toQmlTask(resolved(ActionResult{}), this);
    NewTask task(title);
    task.boardId = boardId;
    // QML's undefined or null means no group.
    if (groupId.isValid() && !groupId.isNull())
        task.groupId = groupId.toLongLong();
    task.status = TasksModel::toStatus(status);
    m_adding = true;
    emit addingChanged();
    // `after` runs once the add ends, possibly after the model is destroyed; the guarded pointer
    // makes it a no-op then.
    QPointer<TaskBoardActionsModel> self(this);
    return runAction(
        m_container, this,
        [task](std::shared_ptr<TasksController> c) -> QCoro::Task<QVariant> {
            const TodoItem created = co_await c->add(task);
            co_return QVariant::fromValue(created);
        },
        [self] {
            if (!self)
                return;
            // Reset on success and failure alike, so a failed add does not block the next one.
            self->m_adding = false;
            emit self->addingChanged();
        });
}

QCoro::QmlTask TaskBoardActionsModel::renameBoard(const TaskBoard &board, const QString &name)
{
    return run([board, name](std::shared_ptr<TasksController> c) -> QCoro::Task<QVariant> {
        co_await c->renameBoard(board, name);
        co_return QVariant();
    });
}

QCoro::QmlTask TaskBoardActionsModel::deleteBoard(const TaskBoard &board)
{
    return run([board](std::shared_ptr<TasksController> c) -> QCoro::Task<QVariant> {
        co_await c->deleteBoard(board);
        co_return QVariant();
    });
}

QCoro::QmlTask TaskBoardActionsModel::addGroup(const TaskBoard &board, const QString &name)
{
    // Prefers the loaded board, so the colour choice sees groups added since the caller's copy was
    // taken.
    TaskBoard live = board;
    if (m_container)
        if (const auto loaded = m_container->read(todosProvider).boardById(board.id()))
            live = *loaded;
    const QString colour = newTaskGroupColor(live);
    return run([live, name, colour](std::shared_ptr<TasksController> c) -> QCoro::Task<QVariant> {
        const TaskGroup group = co_await c->addGroup(live, name, colour);
        co_return QVariant::fromValue(group);
    });
}

QCoro::QmlTask TaskBoardActionsModel::renameGroup(const TaskGroup &group, const QString &name)
{
    return run([group, name](std::shared_ptr<TasksController> c) -> QCoro::Task<QVariant> {
        // No colour is passed, only the name.
        co_await c->updateGroup(group, name, std::nullopt);
        co_return QVariant();
    });
}

QCoro::QmlTask TaskBoardActionsModel::recolorGroup(const TaskGroup &group, const QString &color)
{
    return run([group, color](std::shared_ptr<TasksController> c) -> QCoro::Task<QVariant> {
        // No name is passed, only the colour.
        co_await c->updateGroup(group, std::nullopt, color);
        co_return QVariant();
    });
}

QCoro::QmlTask TaskBoardActionsModel::deleteGroup(const TaskGroup &group)
{
    return run([group](std::shared_ptr<TasksController> c) -> QCoro::Task<QVariant> {
        co_await c->deleteGroup(group);
        co_return QVariant();
    });
}

} // namespace sovra
