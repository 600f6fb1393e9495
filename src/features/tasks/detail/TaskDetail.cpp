#include "TaskDetail.h"

#include "features/tasks/narrow/TaskForm.h"
#include "features/tasks/state/TasksController.h"

#include "core/auth/AuthController.h"
#include "core/i18n/LocaleProviders.h"
#include "core/widgets/states/SnackHost.h"

#include "L.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

#include <algorithm>

namespace sovra {

namespace {

/// What the detail shows of a board: a new open count is no change of the detail.
bool sameShownBoard(const std::optional<TaskBoard> &a, const std::optional<TaskBoard> &b)
{
    // One present and one absent counts as a change, and two absent boards count as the same.
    if (a.has_value() != b.has_value())
        return false;
    if (!a)
        return true;
    return a->id() == b->id() && a->name() == b->name() && a->domain() == b->domain()
           && a->canManage() == b->canManage() && a->groups() == b->groups();
}

QCoro::Task<ActionResult> runRemove(QPointer<state::Container> container, std::shared_ptr<TasksController> tasks,
                                    TodoItem task)
{
    // Without a container or a controller, the call resolves as a success and sends no request.
    if (!container || !tasks)
        co_return ActionResult::success();
    const std::shared_ptr<const L> texts = container->read(lProvider);
    // The session key is read before the await, so a change of identity during the request can be
    // detected afterwards.
    const qint64 identity = container->read(sessionKeyProvider);
    const ActionResult result = co_await settle(tasks->remove(std::move(task)), texts);
    // The detail closed when the task left the lists; the refusal goes where it can still
    // be read, unless another identity has taken over meanwhile.
    if (!result.ok && result.error && container && container->read(sessionKeyProvider) == identity) {
        showTaskDeleteRefusal(*container, result.error->message());
    }
    co_return result;
}

} // namespace

TaskPlace taskPlaceOf(const TodoItem &task, const std::optional<TaskBoard> &board)
{
    TaskPlace place;
    if (!board)
        return place;
    place.boardName = board->name();
    place.boardHasGroups = !board->groups().isEmpty();
    // A task without a group id, or whose id is on none of the board's groups, leaves group empty.
    if (task.groupId()) {
        for (const TaskGroup &g : board->groups()) {
            if (g.id() == *task.groupId()) {
                place.group = g;
                break;
            }
        }
    }
    return place;
}

double taskDetailPanelWidth(double windowWidth)
{
    // For example, a window 1000 wide gives 460, while one 1400 wide gives 644, capped at 560; the
    // cap takes over above about 1217.
    return std::min(0.46 * windowWidth, 560.0);
}

QObject *TaskDetailLogic::make(const QUrl &url, QQuickItem *parent, const QVariantMap &properties)
{
    QQmlEngine *engine = qmlEngine(this);
    if (!engine || !parent)
        return nullptr;
    QQmlComponent component(engine, url, QQmlComponent::PreferSynchronous);
    // Creating the view in the root context, not the caller's, keeps its bindings working after
    // the caller's context is destroyed.
    QObject *made = component.createWithInitialProperties(properties, engine->rootContext());
    if (!made) {
        qWarning().noquote() << "[sovra-tasks]" << component.errorString();
        return nullptr;
    }
    made->setParent(parent);
    // With C++ ownership, the JavaScript collector never deletes the view; it lives until its
    // parent goes or release is called.
    QQmlEngine::setObjectOwnership(made, QQmlEngine::CppOwnership);
    return made;
}

void TaskDetailLogic::release(QObject *made)
{
    // deleteLater waits for the event loop, so the view can be released from inside one of its own
    // handlers.
    if (made)
        made->deleteLater();
}

QString checklistTally(const QList<ChecklistItem> &checklist)
{
    if (checklist.isEmpty())
        return {};
    qsizetype done = 0;
    for (const ChecklistItem &c : checklist)
        done += c.isDone() ? 1 : 0;
    // For example, five entries with two done give "2/5".
    return QStringLiteral("%1/%2").arg(done).arg(checklist.size());
}

TaskDetailModel::TaskDetailModel(QObject *parent) : TaskDetailModel(state::Container::app(), parent) {}

TaskDetailModel::TaskDetailModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container),
      m_checklist(new KeyedListModel<ChecklistItem>([](const ChecklistItem &c) { return QString::number(c.id()); }, this)),
      m_assignees(new KeyedListModel<TaskAssignee>([](const TaskAssignee &a) { return a.email().toLower(); }, this))
{
    // Without a container the model follows nothing and stays empty: absent, NoDue and without a
    // board.
    if (!attached())
        return;
    follow(todosProvider, [this] { onState(); });
    follow(tasksClockProvider, [this] { updateDue(); });
}

void TaskDetailModel::updateDue()
{
    const TasksClock clock = m_container->read(tasksClockProvider);
    // No task or no due time gives NoDue; otherwise isTaskOverdue against the current clock
    // chooses between Overdue and DueOn.
    const Due due = !m_task || !m_task->dueAt() ? NoDue : isTaskOverdue(*m_task, clock) ? Overdue : DueOn;
    if (due == m_due)
        return;
    m_due = due;
    emit dueChanged();
}

void TaskDetailModel::setTaskId(qint64 id)
{
    if (id == m_taskId)
        return;
    m_taskId = id;
    emit taskIdChanged();
    // onState runs before the reset, so the changes caused by switching tasks are not counted.
    onState();
    // The count is of changes while this task is shown.
    m_rebuilds = 0;
    emit rebuildsChanged();
}

void TaskDetailModel::onState()
{
    if (!m_container)
        return;
    const TasksState &s = m_container->read(todosProvider);
    // Id 0 means no task is chosen.
    const std::optional<TodoItem> task = m_taskId != 0 ? s.itemOf(m_taskId) : std::nullopt;
    // The board of the task as the state lists it (none for a personal task); while the
    // task is gone the last board stays, since nothing shows it.
    const std::optional<TaskBoard> board = task ? s.boardById(task->boardId()) : m_board;
    const bool moderates = board ? s.managesBoard(*board) : false;

    int changed = 0;
    // Copies of one task share their fields, so an untouched task compares at once.
    if (task != m_task) {
        m_task = task;
        updateDue();
        // The lists take the task's entries, and become empty while it is absent.
        m_checklist->setItems(task ? task->checklist() : QList<ChecklistItem>());
        m_assignees->setItems(task ? task->assignees() : QList<TaskAssignee>());
        ++changed;
        emit taskChanged();
    }
    const TaskPlace place = task ? taskPlaceOf(*task, board) : m_place;
    if (!sameShownBoard(board, m_board) || place != m_place) {
        m_board = board;
        m_place = place;
        ++changed;
        emit boardChanged();
    } else {
        // The board is stored even when nothing shown has changed, so the next comparison runs
        // against the latest board, with its new open counts, without any signal.
        m_board = board;
    }
    if (moderates != m_moderates) {
        m_moderates = moderates;
        ++changed;
        emit moderationChanged();
    }
    if (changed) {
        // A single state change adds 1 to 3, one for each of the task, the board and the
        // moderation flag.
        m_rebuilds += changed;
        emit rebuildsChanged();
    }
}

TasksModel::Status TaskDetailModel::status() const
{
    return m_task ? TasksModel::statusOf(*m_task) : TasksModel::Todo;
}

TasksModel::Priority TaskDetailModel::priority() const
{
    return m_task ? TasksModel::priorityOf(*m_task) : TasksModel::NoPriority;
}

QString TaskDetailModel::note() const
{
    // A missing note and a note of only whitespace both give "", which hides the section.
    return m_task && m_task->note() ? m_task->note()->trimmed() : QString();
}

QString TaskDetailModel::checklistTally() const
{
    return m_task ? sovra::checklistTally(m_task->checklist()) : QString();
}

QVariant TaskDetailModel::board() const
{
    return m_board ? QVariant::fromValue(*m_board) : QVariant();
}

QVariant TaskDetailModel::group() const
{
    return m_place.group ? QVariant::fromValue(*m_place.group) : QVariant();
}

QVariant TaskDetailModel::checklistEntry(qint64 id) const
{
    if (m_task)
        for (const ChecklistItem &c : m_task->checklist())
            if (c.id() == id)
                return QVariant::fromValue(c);
    return {};
}

QCoro::QmlTask TaskDetailModel::remove()
{
    std::shared_ptr<TasksController> tasks = m_container ? m_container->notifier(todosProvider) : nullptr;
    std::optional<TodoItem> task = m_task;
    if (!task)
        tasks = nullptr;
    // No owner: the answer is wanted after the detail has closed.
    return toQmlTask(runRemove(QPointer<state::Container>(m_container), std::move(tasks), task.value_or(TodoItem())));
}

} // namespace sovra
