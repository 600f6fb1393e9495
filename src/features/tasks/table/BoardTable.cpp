/*
 * Builds the board table's flat list of entries and the QML view model that keeps it current.
 * boardTableGroups places each task in a group, boardTableEntries turns the groups into header,
 * label, row, add-field and status-bar entries with string keys, and BoardTableModel::rebuild
 * reads the tasks state, collapsed groups, texts and clock from its container and hands the
 * entries to a KeyedListModel. rebuild skips the work when nothing it uses has changed, and when
 * QML creates the model it waits for componentComplete so that setting the properties does not
 * rebuild once each.
 */
#include "BoardTable.h"

#include "features/tasks/state/TaskHolders.h"
#include "features/tasks/state/TasksController.h"

#include "core/errors/ApiError.h"
#include "core/i18n/LocaleProviders.h"
#include "core/state/ActionResult.h"

#include "L.h"

#include <QHash>

#include <algorithm>

namespace sovra {

double boardTableRowHeight(double textScale)
{
    // Example: scale 1.5 gives 66; scale 2 gives 88, kept at 76; scale 0.8 gives 35.2, raised to
    // 44.
    return std::clamp(44.0 * textScale, 44.0, 76.0);
}

QList<BoardTableGroup> boardTableGroups(const TaskBoard &board, const TaskRows &tasks,
                                        const QString &implicitName)
{
    QList<BoardTableGroup> groups;
    if (board.groups().isEmpty()) {
        // A board with no groups gets one implicit group with id 0 and sort 0 under the board's
        // id.
        groups.append({TaskGroup(0, board.id(), implicitName, std::nullopt, 0), true, {}});
    } else {
        groups.reserve(board.groups().size());
        for (const TaskGroup &g : board.groups())
            groups.append({g, false, {}});
    }
    QHash<qint64, qsizetype> indexOf;
    // Walking backwards lets the first group win when two share an id, since a later insert
    // overwrites.
    for (qsizetype i = groups.size() - 1; i >= 0; --i)
        indexOf.insert(groups[i].group.id(), i);

    // Open tasks go straight in; the finished ones wait per group and follow them.
    QList<QList<TodoItem>> finished(groups.size());
    for (const TodoItem &task : tasks) {
        qsizetype at = 0;
        // With the implicit group there is only index 0; a group id of no group falls back to 0
        // through value's default.
        if (const auto gid = task.groupId(); gid && !groups.first().implicit)
            at = indexOf.value(*gid, 0);
        // A done time, not the status, makes a task finished here.
        if (task.doneAt())
            finished[at].append(task);
        else
            groups[at].tasks.append(task);
    }
    for (qsizetype i = 0; i < groups.size(); ++i)
        groups[i].tasks.append(finished[i]);
    return groups;
}

QList<BoardTableEntry> boardTableEntries(const QList<BoardTableGroup> &groups, const BoardTableLayout &layout,
                                         const TasksClock &clock)
{
    QList<BoardTableEntry> out;
    // Per group a header, column labels, add field and status bar plus its rows, and one for New
    // group: an upper bound for reserve.
    qsizetype size = 1;
    for (const BoardTableGroup &g : groups)
        size += 4 + g.tasks.size();
    out.reserve(size);

    // A board with a single group, implicit or not, offers no deletion in the group menu.
    const bool deletable = groups.size() >= 2;
    // One reading of the clock for every row: the rows agree on what today is, and a board
    // of a thousand tasks does not ask the clock and convert "now" a thousand times.
    const QTimeZone zone = clock.zoneNow();
    const QDate today = clock.now().toTimeZone(zone).date();
    const auto overdue = [&](const TodoItem &task) {
        return !task.doneAt() && task.dueAt() && task.dueAt()->isValid() &&
               task.dueAt()->toTimeZone(zone).date() < today;
    };
    bool first = true;
    for (const BoardTableGroup &g : groups) {
        // Keys start with a letter per kind followed by the group or task id, so entries of
        // different kinds or groups never share a key in the keyed list.
        const QString gid = QString::number(g.group.id());
        const bool collapsed = layout.collapsed.contains(g.group.id());

        BoardTableEntry header;
        header.key = QStringLiteral("h") + gid;
        header.kind = BoardTableModel::GroupHeader;
        header.group = g.group;
        header.implicitGroup = g.implicit;
        header.count = int(g.tasks.size());
        header.collapsed = collapsed;
        // Id 0 is the implicit group, which is never managed.
        header.manage = layout.manage && g.group.id() > 0;
        header.deletable = deletable;
        header.first = first;
        out.append(header);
        first = false;
        // A collapsed group shows only its header, whose count still includes all its tasks.
        if (collapsed)
            continue;

        // Only the first entry made after the header gets a rounded top: the column labels when
        // wide, else the first task, else the add field.
        bool cardTop = true;
        auto entry = [&](QString key, BoardTableModel::Kind kind) {
            BoardTableEntry e;
            e.key = std::move(key);
            e.kind = kind;
            e.group = g.group;
            e.implicitGroup = g.implicit;
            e.cardTop = cardTop;
            cardTop = false;
            return e;
        };
        if (layout.wide)
            out.append(entry(QStringLiteral("c") + gid, BoardTableModel::ColumnLabels));
        for (const TodoItem &task : g.tasks) {
            BoardTableEntry row = entry(QStringLiteral("t") + QString::number(task.id()), BoardTableModel::TaskRow);
            row.task = task;
            row.status = TasksModel::statusOf(task);
            row.priority = TasksModel::priorityOf(task);
            row.overdue = overdue(task);
            out.append(std::move(row));
        }
        out.append(entry(QStringLiteral("a") + gid, BoardTableModel::AddField));
        BoardTableEntry bar = entry(QStringLiteral("s") + gid, BoardTableModel::StatusBar);
        bar.cardTop = false;
        bar.groupTasks = g.tasks;
        out.append(std::move(bar));
    }
    // New group appears only for a manager and only when the board has groups of its own.
    if (layout.manage && !groups.isEmpty() && !groups.first().implicit) {
        BoardTableEntry add;
        add.key = QStringLiteral("new");
        add.kind = BoardTableModel::NewGroup;
        out.append(add);
    }
    return out;
}

BoardTableModel::BoardTableModel(QObject *parent) : BoardTableModel(state::Container::app(), parent) {}

BoardTableModel::BoardTableModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container),
      m_entries(new KeyedListModel<BoardTableEntry>([](const BoardTableEntry &e) { return e.key; }, this))
{
    // Without a container nothing is followed and the entries stay empty.
    if (!m_container)
        return;
    // These changes may not touch this board, so rebuild may skip them; a new clock or zone forces
    // a rebuild because overdue rows change with the same tasks.
    follow(todosProvider, [this] { rebuild(false); });
    follow(collapsedGroupsProvider, [this] { rebuild(false); });
    follow(lProvider, [this] { rebuild(false); });
    // A new zone changes what is overdue.
    follow(tasksClockProvider, [this] { rebuild(true); });
    // m_complete starts true, so a model made in C++ builds at once; under QML, classBegin follows
    // and holds rebuilds back until componentComplete.
    rebuild(true);
}

void BoardTableModel::componentComplete()
{
    m_complete = true;
    rebuild(true);
}

void BoardTableModel::setBoardId(qint64 id)
{
    if (id == m_boardId)
        return;
    m_boardId = id;
    emit boardIdChanged();
    rebuild(true);
}

void BoardTableModel::setWide(bool wide)
{
    if (wide == m_wide)
        return;
    m_wide = wide;
    emit wideChanged();
    rebuild(true);
}

QVariant BoardTableModel::board() const
{
    return m_board ? QVariant::fromValue(*m_board) : QVariant();
}

void BoardTableModel::rebuild(bool force)
{
    if (!m_container || !m_complete)
        return;
    const TasksState &s = m_container->read(todosProvider);
    const std::optional<TaskBoard> board = s.boardById(m_boardId);
    const TaskRows *list = s.findList(TasksView::board(m_boardId));
    // A board whose list is not loaded yet shows its groups with no tasks.
    static const TaskRows none;
    const TaskRows &tasks = list ? *list : none;
    const QSet<qint64> &collapsed = m_container->read(collapsedGroupsProvider);
    const QString implicitName = m_container->read(lProvider)->boardTasksGroup();
    const bool manage = board && s.managesBoard(*board);

    // The board is compared by value, so a renamed group or changed board also counts as a change.
    const bool boardChangedNow = board != m_board || manage != m_manage;
    // A change elsewhere in the tasks state leaves this board's entries as they are.
    if (!force && !boardChangedNow && tasks.isSharedWith(m_tasks) && tasks.size() == m_tasks.size() &&
        collapsed == m_collapsed && implicitName == m_implicitName)
        return;
    // The cache is refreshed before the missing-board return, so the board coming back is seen as
    // a change.
    m_board = board;
    m_manage = manage;
    m_tasks = tasks;
    m_collapsed = collapsed;
    m_implicitName = implicitName;
    if (boardChangedNow)
        emit boardChanged();

    if (!board) {
        m_entries->setItems({});
        return;
    }
    const BoardTableLayout layout{m_wide, manage, collapsed};
    m_entries->setItems(boardTableEntries(boardTableGroups(*board, tasks, implicitName), layout,
                                          m_container->read(tasksClockProvider)));
}

void BoardTableModel::toggleCollapsed(qint64 groupId)
{
    if (!m_container)
        return;
    // remove returns false when the id was not collapsed, and the id is then inserted; the set
    // holds group ids, so id 0 stands for every implicit group.
    QSet<qint64> next = m_container->read(collapsedGroupsProvider);
    if (!next.remove(groupId))
        next.insert(groupId);
    m_container->set(collapsedGroupsProvider, std::move(next));
}

QCoro::QmlTask BoardTableModel::refresh()
{
    // The controller and key are passed as arguments, which the coroutine frame copies; captures
    // of the temporary lambda would not outlive it.
    std::shared_ptr<TasksController> c = m_container ? m_container->notifier(todosProvider) : nullptr;
    const TasksView key = TasksView::board(m_boardId);
    return toQmlTask(
        [](std::shared_ptr<TasksController> c, TasksView key) -> QCoro::Task<ActionResult> {
            if (c) {
                // A failed load still resolves as a success, so a pull-to-refresh always ends.
                try {
                    co_await c->load(key);
                } catch (...) {
                    // The load keeps its failure in the state; the pull only ends.
                }
            }
            co_return ActionResult::success();
        }(std::move(c), key),
        this);
}

} // namespace sovra
