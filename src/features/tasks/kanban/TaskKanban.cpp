/*
 * Splits a board's task list into four status columns, works out the column layout for a width,
 * and keeps the view model's four keyed lists in step with the tasks state. The model's
 * constructor makes the columns and, when there is a container, follows the tasks provider so that
 * `onState` reruns on each change. `onState` sorts the board's list into the columns again only
 * when it differs from the list last shown, then updates the board. `setBoardId` clears the shown
 * flag so the next `onState` always sorts again, and `load` asks the controller to reload the
 * board's list.
 */
#include "TaskKanban.h"

#include "features/tasks/state/TasksController.h"

#include "core/i18n/LocaleProviders.h"
#include "core/state/ActionResult.h"

#include "L.h"

#include <algorithm>

namespace sovra {

KanbanLayout kanbanLayout(double width, bool wide)
{
    KanbanLayout out;
    out.margin = wide ? 16 : 12;
    // c is the room left for the columns after both margins and three gaps. With width 1000 and
    // wide: 1000 − 32 − 36 = 932, which is at least 800, so the columns stand in a row at 233 each
    // and contentWidth is 1000. With width 400, not wide: c is 340, so each column is min(328,
    // 300) = 300 and contentWidth is 1260, which scrolls.
    const double c = width - 2 * out.margin - 3 * out.gap;
    out.inRow = c >= 800;
    out.columnWidth = out.inRow ? c / 4 : std::min(0.82 * width, 300.0);
    out.contentWidth = 2 * out.margin + 4 * out.columnWidth + 3 * out.gap;
    return out;
}

std::array<QList<TodoItem>, 4> kanbanColumns(const TaskRows &tasks)
{
    std::array<QList<TodoItem>, 4> out;
    for (const TodoItem &task : tasks) {
        switch (taskStatusOf(task)) {
        case TaskStatus::todo:
            out[0].append(task);
            break;
        case TaskStatus::doing:
            out[1].append(task);
            break;
        case TaskStatus::stuck:
            out[2].append(task);
            break;
        case TaskStatus::done:
            out[3].append(task);
            break;
        }
    }
    return out;
}

std::optional<TaskGroup> kanbanGroupOf(const TodoItem &task, const std::optional<TaskBoard> &board)
{
    // No board or no group id gives none. Otherwise the board's groups are searched in order by
    // id, and an id the board lacks also gives none.
    if (!board || !task.groupId())
        return std::nullopt;
    for (const TaskGroup &g : board->groups())
        if (g.id() == *task.groupId())
            return g;
    return std::nullopt;
}

TaskKanbanModel::TaskKanbanModel(QObject *parent) : TaskKanbanModel(state::Container::app(), parent) {}

TaskKanbanModel::TaskKanbanModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container)
{
    // The columns are made before the container check, so the four getters and `column` never hand
    // QML a null list. Rows are keyed by the task id as a decimal string.
    for (auto &column : m_columns)
        column = new KeyedListModel<TodoItem>([](const TodoItem &t) { return QString::number(t.id()); }, this);
    if (!m_container)
        return;
    // The direct call fills the columns from the state as it already is; `follow` only reports
    // later changes.
    follow(todosProvider, [this] { onState(); });
    onState();
}

void TaskKanbanModel::setBoardId(qint64 id)
{
    if (id == m_boardId)
        return;
    m_boardId = id;
    // Clearing the flag makes the next `onState` sort again, even when the new board's list shares
    // its data with the old one.
    m_hasShown = false;
    emit boardIdChanged();
    onState();
}

void TaskKanbanModel::onState()
{
    if (!m_container)
        return;
    const TasksState &s = m_container->read(todosProvider);

    // A change of another list leaves this one shared with what is shown: nothing to do.
    static const TaskRows none;
    // When the board's list is not loaded, the static empty list stands in, and all four columns
    // become empty.
    const TaskRows *list = s.findList(TasksView::board(m_boardId));
    const TaskRows &items = list ? *list : none;
    // Sorting again happens on the first show, when the list no longer shares its data with the
    // one shown, or when the sizes differ. An unchanged shared list keeps the rows, and with them
    // QML's delegates, as they are.
    if (!m_hasShown || !items.isSharedWith(m_shown) || items.size() != m_shown.size()) {
        m_shown = items;
        m_hasShown = true;
        const auto columns = kanbanColumns(items);
        for (size_t i = 0; i < columns.size(); ++i)
            m_columns[i]->setItems(columns[i]);
    }

    const std::optional<TaskBoard> board = s.boardById(m_boardId);
    // `boardChanged` is emitted only when the board really differs, so a state change elsewhere
    // does not rebind QML.
    if (board != m_board) {
        m_board = board;
        emit boardChanged();
    }
}

QVariant TaskKanbanModel::board() const
{
    return m_board ? QVariant::fromValue(*m_board) : QVariant();
}

QVariant TaskKanbanModel::firstGroupId() const
{
    if (!m_board || m_board->groups().isEmpty())
        return {};
    return QVariant::fromValue(m_board->groups().first().id());
}

KeyedListModelBase *TaskKanbanModel::column(TasksModel::Status status) const
{
    const int i = int(status);
    // A status outside 0 to 3 gives null rather than an out-of-range index.
    return i >= 0 && i < 4 ? m_columns[size_t(i)] : nullptr;
}

KanbanLayout TaskKanbanModel::layout(double width, bool wide)
{
    return kanbanLayout(width, wide);
}

bool TaskKanbanModel::accepts(const QVariant &task, TasksModel::Status column)
{
    if (task.metaType() != QMetaType::fromType<TodoItem>())
        return false;
    return TasksModel::statusOf(task.value<TodoItem>()) != column;
}

QCoro::QmlTask TaskKanbanModel::load()
{
    // Without a container, both the controller and the texts are null and the coroutine reports
    // success without loading. The key is taken now, so a later `boardId` change does not alter
    // the load under way.
    std::shared_ptr<TasksController> c = m_container ? m_container->notifier(todosProvider) : nullptr;
    std::shared_ptr<const L> texts = m_container ? m_container->read(lProvider) : nullptr;
    const TasksView key = TasksView::board(m_boardId);
    return toQmlTask(
        [](std::shared_ptr<TasksController> c, TasksView key, std::shared_ptr<const L> texts) -> QCoro::Task<ActionResult> {
            if (!c || !texts)
                co_return ActionResult::success();
            co_return co_await settle(c->load(key), texts);
        }(std::move(c), key, std::move(texts)),
        this);
}

} // namespace sovra
