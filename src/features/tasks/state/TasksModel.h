// The view model of one task list (QML `TasksModel`): the rows of a `TasksView` (My work,
// the personal list or a board) as a keyed list, its load state, the boards with their open
// counts, and every operation of the tasks controller as an action that resolves to an
// ActionResult.
//
// The rows follow the controller's state: a list that an edit did not touch is not looked at
// again, and an edited list shows as the rows that changed (one changed row for an edit of
// one task), never as a reset.
#pragma once

#include "TasksController.h"

#include "core/state/ActionResult.h"
#include "core/state/KeyedListModel.h"
#include "core/state/ViewModel.h"

#include <QCoroQmlTask>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace sovra {

class TasksModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    /// Which list: My work, the personal list, or the board of `boardId`.
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY viewChanged)
    Q_PROPERTY(qint64 boardId READ boardId WRITE setBoardId NOTIFY viewChanged)
    /// The list's tasks, keyed by task id; roles are TodoItem's properties.
    Q_PROPERTY(sovra::KeyedListModelBase *rows READ rows CONSTANT)
    /// The list has been loaded (it may be empty).
    Q_PROPERTY(bool loaded READ loaded NOTIFY listStateChanged)
    /// The list's first load is under way.
    Q_PROPERTY(bool fetching READ fetching NOTIFY listStateChanged)
    /// The ApiError of the list's last first load, or undefined.
    Q_PROPERTY(QVariant error READ error NOTIFY listStateChanged)
    /// The boards, in the service's order (TaskBoard values with their groups and open counts).
    Q_PROPERTY(QVariantList boards READ boards NOTIFY boardsChanged)
    /// The board of this list, or undefined (not a board list, or the board is gone).
    Q_PROPERTY(QVariant board READ board NOTIFY boardsChanged)
    Q_PROPERTY(qint64 personalOpen READ personalOpen NOTIFY boardsChanged)
    /// The user manages at least one domain.
    Q_PROPERTY(bool canManage READ canManage NOTIFY boardsChanged)
    Q_PROPERTY(bool boardsLoading READ boardsLoading NOTIFY boardsChanged)
    /// The ApiError of the last boards load, or undefined.
    Q_PROPERTY(QVariant boardsError READ boardsError NOTIFY boardsChanged)

public:
    enum Kind { Mine, Personal, Board };
    Q_ENUM(Kind)
    enum Status { Todo, Doing, Stuck, Done };
    Q_ENUM(Status)
    enum Priority { NoPriority, Low, Medium, High, Urgent };
    Q_ENUM(Priority)

    explicit TasksModel(QObject *parent = nullptr);
    TasksModel(state::Container *container, QObject *parent = nullptr);

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    qint64 boardId() const { return m_boardId; }
    void setBoardId(qint64 id);
    /// The key of the list shown.
    TasksView view() const;
    void setView(const TasksView &view);

    KeyedListModel<TodoItem> *rows() const { return m_rows; }
    bool loaded() const { return m_loaded; }
    bool fetching() const { return m_fetching; }
    QVariant error() const;
    QVariantList boards() const;
    QVariant board() const;
    qint64 personalOpen() const { return m_personalOpen; }
    bool canManage() const { return m_canManage; }
    bool boardsLoading() const { return m_boardsLoading; }
    QVariant boardsError() const;

    // ---- reading ------------------------------------------------------------------------
    /// The live copy of a task, or undefined.
    Q_INVOKABLE QVariant itemById(qint64 id) const;
    /// A board's open count as the service last gave it, or undefined.
    Q_INVOKABLE QVariant openCount(qint64 boardId) const;
    Q_INVOKABLE bool managesBoard(const sovra::TaskBoard &board) const;
    Q_INVOKABLE static Status statusOf(const sovra::TodoItem &task);
    Q_INVOKABLE static Priority priorityOf(const sovra::TodoItem &task);
    /// Overdue by the tasks' clock.
    Q_INVOKABLE bool isOverdue(const sovra::TodoItem &task) const;
    /// Takes a task opened from outside the loaded lists.
    Q_INVOKABLE void adopt(const sovra::TodoItem &task);

    // ---- loading ------------------------------------------------------------------------
    /// Loads (or reloads) this list.
    Q_INVOKABLE QCoro::QmlTask load();
    Q_INVOKABLE QCoro::QmlTask loadBoards();

    // ---- task edits (optional values: undefined for none) ---------------------------------
    /// Value: the created task.
    Q_INVOKABLE QCoro::QmlTask add(const QString &title, const QVariant &boardId, const QVariant &groupId,
                                   sovra::TasksModel::Status status, const QVariantList &assignees,
                                   const QVariant &dueAt, const QVariant &startAt, const QVariant &note,
                                   sovra::TasksModel::Priority priority);
    /// `status` and `groupId`, `assignees` undefined: not given. Priority, start and due are
    /// the form's values: none clears what the task has.
    Q_INVOKABLE QCoro::QmlTask edit(const sovra::TodoItem &task, const QVariant &title, const QVariant &note,
                                    const QVariant &status, sovra::TasksModel::Priority priority,
                                    const QVariant &startAt, const QVariant &dueAt, const QVariant &groupId,
                                    const QVariant &assignees);
    Q_INVOKABLE QCoro::QmlTask setStatus(const sovra::TodoItem &task, sovra::TasksModel::Status status);
    Q_INVOKABLE QCoro::QmlTask toggle(const sovra::TodoItem &task);
    Q_INVOKABLE QCoro::QmlTask setPriority(const sovra::TodoItem &task, sovra::TasksModel::Priority priority);
    Q_INVOKABLE QCoro::QmlTask setDue(const sovra::TodoItem &task, const QVariant &due);
    Q_INVOKABLE QCoro::QmlTask setStart(const sovra::TodoItem &task, const QVariant &start);
    Q_INVOKABLE QCoro::QmlTask moveToGroup(const sovra::TodoItem &task, qint64 groupId);
    /// `assignees`: TaskAssignee values, or maps with "email" and "name".
    Q_INVOKABLE QCoro::QmlTask setAssignees(const sovra::TodoItem &task, const QVariantList &assignees);
    Q_INVOKABLE QCoro::QmlTask removeAssignee(const sovra::TodoItem &task, const QString &email);
    Q_INVOKABLE QCoro::QmlTask remove(const sovra::TodoItem &task);
    Q_INVOKABLE QCoro::QmlTask addChecklistItem(qint64 taskId, const QString &title);
    Q_INVOKABLE QCoro::QmlTask toggleChecklistItem(qint64 taskId, const sovra::ChecklistItem &item);
    Q_INVOKABLE QCoro::QmlTask removeChecklistItem(qint64 taskId, const sovra::ChecklistItem &item);
    /// `file`: a local path or a file: address.
    Q_INVOKABLE QCoro::QmlTask uploadAttachment(qint64 taskId, const QString &file, const QString &fileName);
    Q_INVOKABLE QCoro::QmlTask removeAttachment(qint64 taskId, qint64 attachmentId);

    // ---- boards and groups ------------------------------------------------------------------
    /// Value: the created board.
    Q_INVOKABLE QCoro::QmlTask addBoard(const QString &name, const QVariant &domain);
    Q_INVOKABLE QCoro::QmlTask renameBoard(const sovra::TaskBoard &board, const QString &name);
    Q_INVOKABLE QCoro::QmlTask deleteBoard(const sovra::TaskBoard &board);
    /// Value: the created group.
    Q_INVOKABLE QCoro::QmlTask addGroup(const sovra::TaskBoard &board, const QString &name, const QString &color);
    Q_INVOKABLE QCoro::QmlTask updateGroup(const sovra::TaskGroup &group, const QVariant &name, const QVariant &color);
    Q_INVOKABLE QCoro::QmlTask deleteGroup(const sovra::TaskGroup &group);

    static TaskStatus toStatus(Status status);
    static std::optional<TaskPriority> toPriority(Priority priority);

signals:
    void viewChanged();
    void listStateChanged();
    void boardsChanged();

private:
    void onState();
    std::shared_ptr<TasksController> controller() const;
    /// Runs an operation of the controller as an action of this view model.
    QCoro::QmlTask act(std::function<QCoro::Task<void>(std::shared_ptr<TasksController>)> op);
    QCoro::QmlTask actWithValue(std::function<QCoro::Task<QVariant>(std::shared_ptr<TasksController>)> op);

    state::Container *m_container = nullptr;
    Kind m_kind = Mine;
    qint64 m_boardId = 0;
    KeyedListModel<TodoItem> *m_rows = nullptr;
    TaskRows m_shown;
    bool m_loaded = false;
    bool m_fetching = false;
    std::optional<ApiError> m_error;
    QList<TaskBoard> m_boards;
    qint64 m_personalOpen = 0;
    bool m_canManage = false;
    bool m_boardsLoading = true;
    std::optional<ApiError> m_boardsError;
    QStringList m_managed;
};

} // namespace sovra
