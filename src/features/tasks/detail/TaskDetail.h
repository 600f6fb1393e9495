// The view model of the task detail (QML `TaskDetailModel`): one task looked up live by its
// id in the tasks state, with its board, its group and whether the user moderates the
// board, and the values the detail shows of them.
//
// It never keeps a copy the state does not have: after every change of the tasks state it
// looks the task up again and compares three things apart (the task, the parts of its board
// that the detail shows, the moderation flag), so an edit of another task, or new open counts
// of the board, change nothing here. `present` turns false when the state no longer holds
// the task (deleted here or elsewhere, or gone from a reload): the view closes then.
#pragma once

#include "features/tasks/state/TasksModel.h"

#include "core/api/models/TaskRecords.h"
#include "core/state/KeyedListModel.h"
#include "core/state/ViewModel.h"

#include <QCoroQmlTask>
#include <QQuickItem>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQmlEngine;
class QJSEngine;


namespace sovra {

/// Where the detail's task belongs, as its heading and group row show it.
struct TaskPlace {
    /// The board's name; empty for a personal task.
    QString boardName;
    /// The group of the task's id among the board's groups.
    std::optional<TaskGroup> group;
    /// The board has groups (the group row shows).
    bool boardHasGroups = false;

    bool operator==(const TaskPlace &) const = default;
};
/// The task's board (none: personal) and the group of its id there.
TaskPlace taskPlaceOf(const TodoItem &task, const std::optional<TaskBoard> &board);

/// The side panel's width on a window `windowWidth` wide: 0.46 of it, at most 560.
double taskDetailPanelWidth(double windowWidth);

/// "2/5" for two of five checklist entries done; "" for an empty checklist.
QString checklistTally(const QList<ChecklistItem> &checklist);

/// The QML singleton `TaskDetailLogic`.
class TaskDetailLogic : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TaskDetailLogic)
    QML_SINGLETON
public:
    explicit TaskDetailLogic(QObject *parent = nullptr) : QObject(parent) {}
    static TaskDetailLogic *create(QQmlEngine *, QJSEngine *) { return new TaskDetailLogic(); }
    Q_INVOKABLE static double panelWidth(double windowWidth) { return taskDetailPanelWidth(windowWidth); }
    /// Makes the view at `url` in the engine's root context, owned by `parent`: it outlives
    /// the view that asked for it (whose context may go first). Null when it cannot be made.
    Q_INVOKABLE QObject *make(const QUrl &url, QQuickItem *parent, const QVariantMap &properties);
    /// Deletes what `make` made, once control is back in the event loop.
    Q_INVOKABLE static void release(QObject *made);
};

class TaskDetailModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 taskId READ taskId WRITE setTaskId NOTIFY taskIdChanged)

    // ---- the task --------------------------------------------------------------------------
    /// The state holds the task.
    Q_PROPERTY(bool present READ present NOTIFY taskChanged)
    /// The live task (a default TodoItem while absent).
    Q_PROPERTY(sovra::TodoItem task READ task NOTIFY taskChanged)
    Q_PROPERTY(sovra::TasksModel::Status status READ status NOTIFY taskChanged)
    Q_PROPERTY(sovra::TasksModel::Priority priority READ priority NOTIFY taskChanged)
    /// The note trimmed; "" hides the note section.
    Q_PROPERTY(QString note READ note NOTIFY taskChanged)
    /// "done/all" of the checklist, "" when it is empty.
    Q_PROPERTY(QString checklistTally READ checklistTally NOTIFY taskChanged)
    Q_PROPERTY(sovra::TaskDetailModel::Due due READ due NOTIFY dueChanged)
    /// The checklist entries, keyed by id (a pending entry has a negative id).
    Q_PROPERTY(sovra::KeyedListModelBase *checklist READ checklist CONSTANT)
    /// The assignees, keyed by the address in lower case.
    Q_PROPERTY(sovra::KeyedListModelBase *assignees READ assignees CONSTANT)

    // ---- its board -------------------------------------------------------------------------
    Q_PROPERTY(bool hasBoard READ hasBoard NOTIFY boardChanged)
    /// The task's board (TaskBoard), or undefined.
    Q_PROPERTY(QVariant board READ board NOTIFY boardChanged)
    Q_PROPERTY(QString boardName READ boardName NOTIFY boardChanged)
    /// The task's group on its board (TaskGroup), or undefined when not found.
    Q_PROPERTY(QVariant group READ group NOTIFY boardChanged)
    Q_PROPERTY(bool groupFound READ groupFound NOTIFY boardChanged)
    /// The task is on a board that has groups.
    Q_PROPERTY(bool showGroup READ showGroup NOTIFY boardChanged)
    /// The user may manage the task's board (moderates its updates).
    Q_PROPERTY(bool moderates READ moderates NOTIFY moderationChanged)

    /// How often one of the three selections changed since the task was chosen.
    Q_PROPERTY(int rebuilds READ rebuilds NOTIFY rebuildsChanged)

public:
    /// What the due row shows.
    enum Due { NoDue, DueOn, Overdue };
    Q_ENUM(Due)

    explicit TaskDetailModel(QObject *parent = nullptr);
    TaskDetailModel(state::Container *container, QObject *parent = nullptr);

    qint64 taskId() const { return m_taskId; }
    void setTaskId(qint64 id);

    bool present() const { return m_task.has_value(); }
    TodoItem task() const { return m_task.value_or(TodoItem()); }
    TasksModel::Status status() const;
    TasksModel::Priority priority() const;
    QString note() const;
    QString checklistTally() const;
    Due due() const { return m_due; }
    KeyedListModelBase *checklist() const { return m_checklist; }
    KeyedListModelBase *assignees() const { return m_assignees; }

    bool hasBoard() const { return m_board.has_value(); }
    QVariant board() const;
    QString boardName() const { return m_place.boardName; }
    QVariant group() const;
    bool groupFound() const { return m_place.group.has_value(); }
    bool showGroup() const { return m_board && m_place.boardHasGroups; }
    bool moderates() const { return m_moderates; }
    int rebuilds() const { return m_rebuilds; }

    /// The live checklist entry of that id (a ChecklistItem), or undefined.
    Q_INVOKABLE QVariant checklistEntry(qint64 id) const;

    /// Deletes the task. The task leaves the lists at once and the detail closes, so a
    /// refusal is shown on the application's snack bar, which outlives it; the action still
    /// resolves after the view has gone.
    Q_INVOKABLE QCoro::QmlTask remove();

signals:
    void taskIdChanged();
    void taskChanged();
    /// The due row's state changed: the task's due time, or the clock's zone.
    void dueChanged();
    void boardChanged();
    void moderationChanged();
    void rebuildsChanged();

private:
    void onState();
    /// Works out what the due row shows from the task and the clock now.
    void updateDue();

    state::Container *m_container = nullptr;
    qint64 m_taskId = 0;
    std::optional<TodoItem> m_task;
    Due m_due = NoDue;
    std::optional<TaskBoard> m_board;
    TaskPlace m_place;
    bool m_moderates = false;
    int m_rebuilds = 0;
    KeyedListModel<ChecklistItem> *m_checklist = nullptr;
    KeyedListModel<TaskAssignee> *m_assignees = nullptr;
};

} // namespace sovra
