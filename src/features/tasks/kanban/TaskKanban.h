// A board as four status columns: which task stands in which column, how wide the columns
// are for the width the view has, and the view model (`TaskKanbanModel`) that keeps one
// keyed list per column in step with the tasks state, so that a status change is one row
// leaving a column and one row entering another.
#pragma once

#include "features/tasks/state/TasksModel.h"
#include "features/tasks/state/TasksState.h"

#include "core/api/models/TaskRecords.h"
#include "core/state/KeyedListModel.h"
#include "core/state/ViewModel.h"

#include <QCoroQmlTask>
#include <QList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <optional>

namespace sovra {

/// Where the four columns stand for a given width.
struct KanbanLayout {
    Q_GADGET
    QML_VALUE_TYPE(kanbanLayout)
    Q_PROPERTY(double margin MEMBER margin CONSTANT)
    Q_PROPERTY(double columnWidth MEMBER columnWidth CONSTANT)
    Q_PROPERTY(double gap MEMBER gap CONSTANT)
    Q_PROPERTY(double top MEMBER top CONSTANT)
    Q_PROPERTY(bool inRow MEMBER inRow CONSTANT)
    Q_PROPERTY(double contentWidth MEMBER contentWidth CONSTANT)
public:
    /// At the left and right.
    double margin = 12;
    double columnWidth = 0;
    /// Between two columns.
    double gap = 12;
    /// Above and below the columns.
    double top = 16;
    /// The four columns fit side by side; otherwise they scroll sideways.
    bool inRow = false;
    /// The columns with their gaps and margins.
    double contentWidth = 0;

    bool operator==(const KanbanLayout &) const = default;
};

/// The columns for a width W: margins m of 16 (wide) or 12; with c = W − 2m − 36 of 800 or
/// more the four columns share c, else each is min(0.82·W, 300) wide and they scroll.
KanbanLayout kanbanLayout(double width, bool wide);

/// The column of each status, in the order todo, doing, stuck, done.
inline constexpr std::array<TaskStatus, 4> kKanbanStatuses{TaskStatus::todo, TaskStatus::doing, TaskStatus::stuck,
                                                           TaskStatus::done};
/// The tasks of each column, in list order; a task stands in the column of its effective
/// status (done whenever it has a done time).
std::array<QList<TodoItem>, 4> kanbanColumns(const TaskRows &tasks);

/// The board's group of the task, or none (no group id, or one the board lacks).
std::optional<TaskGroup> kanbanGroupOf(const TodoItem &task, const std::optional<TaskBoard> &board);

/// The view model of a board's kanban (QML `TaskKanbanModel`): the board, and its loaded
/// list as four keyed lists, one per status column.
class TaskKanbanModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 boardId READ boardId WRITE setBoardId NOTIFY boardIdChanged)
    /// The board (a TaskBoard), or undefined while it is not among the loaded boards.
    Q_PROPERTY(QVariant board READ board NOTIFY boardChanged)
    /// The id of the board's first group, or undefined for a board without groups.
    Q_PROPERTY(QVariant firstGroupId READ firstGroupId NOTIFY boardChanged)
    /// The four columns' tasks, keyed by task id, in the order todo, doing, stuck, done.
    Q_PROPERTY(sovra::KeyedListModelBase *todo READ todo CONSTANT)
    Q_PROPERTY(sovra::KeyedListModelBase *doing READ doing CONSTANT)
    Q_PROPERTY(sovra::KeyedListModelBase *stuck READ stuck CONSTANT)
    Q_PROPERTY(sovra::KeyedListModelBase *done READ done CONSTANT)
public:
    /// What the narrow layout's status sheet of a card ends with besides a status
    /// (`TasksModel.Status`): opening the task.
    enum CardChoice { OpenTask = -1 };
    Q_ENUM(CardChoice)

    explicit TaskKanbanModel(QObject *parent = nullptr);
    TaskKanbanModel(state::Container *container, QObject *parent = nullptr);

    qint64 boardId() const { return m_boardId; }
    void setBoardId(qint64 id);
    QVariant board() const;
    QVariant firstGroupId() const;

    KeyedListModel<TodoItem> *todo() const { return m_columns[0]; }
    KeyedListModel<TodoItem> *doing() const { return m_columns[1]; }
    KeyedListModel<TodoItem> *stuck() const { return m_columns[2]; }
    KeyedListModel<TodoItem> *done() const { return m_columns[3]; }
    /// The column of a status.
    Q_INVOKABLE sovra::KeyedListModelBase *column(sovra::TasksModel::Status status) const;

    Q_INVOKABLE static sovra::KanbanLayout layout(double width, bool wide);
    /// A dragged task may be dropped on the column: its effective status is another.
    Q_INVOKABLE static bool accepts(const QVariant &task, sovra::TasksModel::Status column);
    /// Reloads the board's list.
    Q_INVOKABLE QCoro::QmlTask load();

signals:
    void boardIdChanged();
    void boardChanged();

private:
    void onState();

    state::Container *m_container = nullptr;
    qint64 m_boardId = 0;
    std::array<KeyedListModel<TodoItem> *, 4> m_columns{};
    TaskRows m_shown;
    bool m_hasShown = false;
    std::optional<TaskBoard> m_board;
};

} // namespace sovra
