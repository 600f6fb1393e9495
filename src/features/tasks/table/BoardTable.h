// The board table as one list: the board's groups (an implicit one for a board without
// groups), each task in the group it names (else the first), open tasks before finished
// ones, and the entries one virtualised list shows for it: a group's header line, the
// column labels of the wide table, the task rows, the add field, the status bar, and the
// "New group" button under the last group.
#pragma once

#include "features/tasks/state/TasksModel.h"
#include "features/tasks/state/TasksState.h"

#include "core/api/models/TaskRecords.h"
#include "core/state/KeyedListModel.h"
#include "core/state/ViewModel.h"

#include <QList>
#include <QQmlParserStatus>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace sovra {

/// The table is wide from this width of its own on.
inline constexpr double kBoardTableWideFrom = 720;
/// The rows' height for a text scale: 44 px scaled, kept between 44 and 76.
double boardTableRowHeight(double textScale);

/// One group of the table with its tasks in display order.
struct BoardTableGroup {
    TaskGroup group;
    /// The board has no groups: this one exists only for display (id 0).
    bool implicit = false;
    QList<TodoItem> tasks;
};

/// The board's groups in the board's order (the implicit group "Tasks" with id 0, the
/// board's id and sort 0 when the board has none), each with the tasks whose group id is
/// its id, tasks without a group id or with an id of no group going to the first group;
/// within a group the open tasks (no done time) come first, then the finished ones, each
/// keeping the order of `tasks`.
QList<BoardTableGroup> boardTableGroups(const TaskBoard &board, const TaskRows &tasks,
                                        const QString &implicitName);

/// One entry of the table's list.
class BoardTableEntry {
    Q_GADGET
    QML_VALUE_TYPE(boardTableEntry)
    /// BoardTableModel.Kind.
    Q_PROPERTY(int kind MEMBER kind CONSTANT)
    Q_PROPERTY(qint64 groupId READ groupId CONSTANT)
    /// The TaskGroup (the implicit one for a board without groups).
    Q_PROPERTY(sovra::TaskGroup group MEMBER group CONSTANT)
    /// The group is the implicit one: shown in the accent colour, never managed.
    Q_PROPERTY(bool implicitGroup MEMBER implicitGroup CONSTANT)
    /// Header: the group's tasks, open and finished.
    Q_PROPERTY(int count MEMBER count CONSTANT)
    Q_PROPERTY(bool collapsed MEMBER collapsed CONSTANT)
    /// Header: the group menu shows.
    Q_PROPERTY(bool manage MEMBER manage CONSTANT)
    /// Header: the group menu offers deletion (the board has two groups or more).
    Q_PROPERTY(bool deletable MEMBER deletable CONSTANT)
    /// Header: the first section, with no gap above it.
    Q_PROPERTY(bool first MEMBER first CONSTANT)
    /// The first entry of a group's card (rounded top).
    Q_PROPERTY(bool cardTop MEMBER cardTop CONSTANT)
    /// Task row: the task.
    Q_PROPERTY(sovra::TodoItem task MEMBER task CONSTANT)
    /// Task row: TasksModel.Status of the effective status, TasksModel.Priority, overdue.
    Q_PROPERTY(int status MEMBER status CONSTANT)
    Q_PROPERTY(int priority MEMBER priority CONSTANT)
    Q_PROPERTY(bool overdue MEMBER overdue CONSTANT)
    /// Status bar: the group's tasks (TodoItem values).
    Q_PROPERTY(QVariantList tasks READ qmlTasks CONSTANT)
public:
    QString key;
    int kind = 0;
    TaskGroup group;
    bool implicitGroup = false;
    int count = 0;
    bool collapsed = false;
    bool manage = false;
    bool deletable = false;
    bool first = false;
    bool cardTop = false;
    TodoItem task;
    int status = 0;
    int priority = 0;
    bool overdue = false;
    QList<TodoItem> groupTasks;

    qint64 groupId() const { return group.id(); }
    QVariantList qmlTasks() const { return toVariantList(groupTasks); }
    bool operator==(const BoardTableEntry &) const = default;
};

/// How the table is laid out.
struct BoardTableLayout {
    /// 720 px or more of width.
    bool wide = true;
    /// The user manages the board.
    bool manage = false;
    QSet<qint64> collapsed;
};

/// The table's entries: per group a header; unless collapsed, then (wide only) the column
/// labels, a row per task, the add field and the status bar; last, for a manager of a board
/// with groups of its own, the New group entry.
QList<BoardTableEntry> boardTableEntries(const QList<BoardTableGroup> &groups, const BoardTableLayout &layout,
                                         const TasksClock &clock);

/// The board table's view model (QML `BoardTableModel`): the entries of one board as one
/// keyed list, following the tasks state and the collapsed groups. Made by QML, it works out
/// its entries once its properties are all set, not for each of them.
class BoardTableModel : public sovra::state::ViewModel, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(qint64 boardId READ boardId WRITE setBoardId NOTIFY boardIdChanged)
    /// 720 px or more: the wide rows with the column labels.
    Q_PROPERTY(bool wide READ wide WRITE setWide NOTIFY wideChanged)
    Q_PROPERTY(sovra::KeyedListModelBase *entries READ entries CONSTANT)
    /// The TaskBoard, or undefined.
    Q_PROPERTY(QVariant board READ board NOTIFY boardChanged)
    Q_PROPERTY(bool manage READ manage NOTIFY boardChanged)
public:
    enum Kind { GroupHeader, ColumnLabels, TaskRow, AddField, StatusBar, NewGroup };
    Q_ENUM(Kind)

    explicit BoardTableModel(QObject *parent = nullptr);
    BoardTableModel(state::Container *container, QObject *parent = nullptr);

    qint64 boardId() const { return m_boardId; }
    void setBoardId(qint64 id);
    bool wide() const { return m_wide; }
    void setWide(bool wide);
    KeyedListModel<BoardTableEntry> *entries() const { return m_entries; }
    QVariant board() const;
    bool manage() const { return m_manage; }

    /// Wide from 720 px of the table's own width.
    Q_INVOKABLE static bool isWide(double width) { return width >= kBoardTableWideFrom; }
    Q_INVOKABLE static double rowHeight(double textScale) { return boardTableRowHeight(textScale); }
    /// Folds the group away, or opens it again (every board's group of that id).
    Q_INVOKABLE void toggleCollapsed(qint64 groupId);
    /// Reloads the board's list; resolves when it has ended, whatever its result.
    Q_INVOKABLE QCoro::QmlTask refresh();

    void classBegin() override { m_complete = false; }
    void componentComplete() override;

signals:
    void boardIdChanged();
    void wideChanged();
    void boardChanged();

private:
    void rebuild(bool force);

    state::Container *m_container = nullptr;
    bool m_complete = true;
    qint64 m_boardId = 0;
    bool m_wide = true;
    bool m_manage = false;
    std::optional<TaskBoard> m_board;
    TaskRows m_tasks;
    QSet<qint64> m_collapsed;
    QString m_implicitName;
    KeyedListModel<BoardTableEntry> *m_entries = nullptr;
};

} // namespace sovra

Q_DECLARE_METATYPE(sovra::BoardTableEntry)
