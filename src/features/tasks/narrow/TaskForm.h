// The task form: the values it starts from, what a save hands the tasks controller, the
// texts of its rows, and its view model (QML `TaskFormModel`), which holds the working values
// while the sheet is open, runs the save or the delete, and keeps what was typed when the
// service refuses it: a refusal tied to one of the form's fields shows under that field.
#pragma once

#include "features/tasks/state/TasksController.h"
#include "features/tasks/state/TasksModel.h"

#include "L.h"
#include "LObject.h"
#include "core/state/ViewModel.h"

#include <QCoroQmlTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace sovra {

/// What the form's controls hold.
struct TaskFormValues {
    QString title;
    QString note;
    TaskStatus status = TaskStatus::todo;
    std::optional<TaskPriority> priority;
    std::optional<QDateTime> startAt;
    std::optional<QDateTime> dueAt;
    std::optional<qint64> groupId;
    /// The user picked a group in this form (the preset does not count).
    bool groupChosen = false;
    QList<TaskAssignee> assignees;

    bool operator==(const TaskFormValues &) const = default;
};

/// The form as it opens, for a task (none: a new one) of a list.
struct TaskFormStart {
    /// The task's board; for a new task (or one without board) the list's board.
    std::optional<qint64> boardId;
    /// The board as the state lists it, read once; none when it is not listed.
    std::optional<TaskBoard> board;
    TaskFormValues values;

    /// The task belongs to a board, listed or not.
    bool onBoard() const { return boardId.has_value(); }
};

/// The starting values: the task's own (its effective status; with a board that the state
/// lists and no group of its own, the board's first group), or empty ones with status todo
/// and, on a listed board with groups, its first group.
TaskFormStart taskFormStart(const std::optional<TodoItem> &task, const TasksView &view, const TasksState &state);

/// A new task's arguments: the trimmed title; board, group and assignees only on a board;
/// the trimmed note, none when empty.
NewTask newTaskArguments(const TaskFormStart &start, const TaskFormValues &values);
/// An existing task's arguments: the trimmed title and note (an empty note is sent as
/// empty); the assignees only on a board; the group only on a board and only when the user
/// picked one in the form.
TaskEdit taskEditArguments(const TaskFormStart &start, const TaskFormValues &values);

/// The assignees row's value: "Unassigned" for nobody, the only person's name, else the
/// first name, " +" and how many more.
QString taskPeopleLabel(const QList<TaskAssignee> &people, const L &l);

/// The domains a new board may be put on: `managed` when it holds two or more, else none.
QStringList newBoardDomains(const QStringList &managed);

/// The form's parts that a refusal can name.
enum class TaskFormField { title, note, status, priority, group, assignees, start, due };
/// The part a service field name belongs to ("title", "group_id", ...); none for others.
std::optional<TaskFormField> taskFormFieldOf(const QString &serviceField);

/// A refused delete whose form or detail has gone: said on the application's snack bar.
void showTaskDeleteRefusal(state::Container &container, const QString &message);

class TaskFormModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool started READ started NOTIFY setupChanged)
    Q_PROPERTY(bool isNew READ isNew NOTIFY setupChanged)
    /// The task belongs to a board (listed or not): the assignees row shows.
    Q_PROPERTY(bool onBoard READ onBoard NOTIFY setupChanged)
    /// The board as it was listed when the form opened, or undefined.
    Q_PROPERTY(QVariant board READ board NOTIFY setupChanged)
    /// A listed board with at least one group: the group row shows.
    Q_PROPERTY(bool showsGroup READ showsGroup NOTIFY setupChanged)
    /// The board's domain for the assignee picker, or undefined.
    Q_PROPERTY(QVariant domain READ domain NOTIFY setupChanged)

    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY valuesChanged)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY valuesChanged)
    Q_PROPERTY(sovra::TasksModel::Status status READ status WRITE setStatus NOTIFY valuesChanged)
    Q_PROPERTY(sovra::TasksModel::Priority priority READ priority WRITE setPriority NOTIFY valuesChanged)
    /// Dates: a date-time, or undefined.
    Q_PROPERTY(QVariant startAt READ startAt WRITE setStartAt NOTIFY valuesChanged)
    Q_PROPERTY(QVariant dueAt READ dueAt WRITE setDueAt NOTIFY valuesChanged)
    /// The group id, or undefined.
    Q_PROPERTY(QVariant groupId READ groupId NOTIFY valuesChanged)
    /// The chosen group's name, "—" when no group of the board has the id.
    Q_PROPERTY(QString groupName READ groupName NOTIFY valuesChanged)
    /// TaskAssignee values.
    Q_PROPERTY(QVariantList assignees READ assignees NOTIFY valuesChanged)
    /// The trimmed title is not empty.
    Q_PROPERTY(bool canSave READ canSave NOTIFY valuesChanged)

    /// A save or delete is under way.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    /// The service's word on each field after a refused save; "" for none.
    Q_PROPERTY(QString titleError READ titleError NOTIFY errorsChanged)
    Q_PROPERTY(QString noteError READ noteError NOTIFY errorsChanged)
    Q_PROPERTY(QString statusError READ statusError NOTIFY errorsChanged)
    Q_PROPERTY(QString priorityError READ priorityError NOTIFY errorsChanged)
    Q_PROPERTY(QString groupError READ groupError NOTIFY errorsChanged)
    Q_PROPERTY(QString assigneesError READ assigneesError NOTIFY errorsChanged)
    Q_PROPERTY(QString startError READ startError NOTIFY errorsChanged)
    Q_PROPERTY(QString dueError READ dueError NOTIFY errorsChanged)
    /// The last refusal was shown under a field (so it needs no snack bar).
    Q_PROPERTY(bool errorInPlace READ errorInPlace NOTIFY errorsChanged)

public:
    explicit TaskFormModel(QObject *parent = nullptr);
    TaskFormModel(state::Container *container, QObject *parent = nullptr);

    /// Sets the form up once for `task` (a TodoItem, or undefined for a new task) of the list
    /// of `kind` and `boardId`, from the tasks state as it is now.
    Q_INVOKABLE void start(const QVariant &task, sovra::TasksModel::Kind kind, qint64 boardId);

    /// The value of the group row once a group was picked.
    Q_INVOKABLE void chooseGroup(qint64 groupId);
    /// `people`: TaskAssignee values, or maps with "email" and "name".
    Q_INVOKABLE void setAssignees(const QVariantList &people);
    /// The assignees row's value for `people` (TaskAssignee values) in the language of `texts`.
    Q_INVOKABLE static QString peopleLabel(const QVariantList &people, sovra::LObject *texts);
    /// The domains a new board may be put on: the managed ones when there are two or more,
    /// else none (no choice is offered).
    Q_INVOKABLE QStringList newBoardDomains() const;

    /// Adds the task or saves the changes. Does nothing (and resolves ok = false, no error)
    /// while busy or with a blank title. A refusal is kept: under its field where the form
    /// shows one (`errorInPlace`), and in the result either way.
    Q_INVOKABLE QCoro::QmlTask save();
    /// Deletes the task (nothing for a new one).
    Q_INVOKABLE QCoro::QmlTask remove();
    /// The view that showed this form has gone (its detail closed while a delete waits): a
    /// refusal that arrives later shows on the application's snack bar, as for a form that
    /// was destroyed meanwhile.
    Q_INVOKABLE void detach() { m_detached = true; }

    bool started() const { return m_started; }
    bool isNew() const { return !m_task.has_value(); }
    bool onBoard() const { return m_start.onBoard(); }
    QVariant board() const { return m_start.board ? QVariant::fromValue(*m_start.board) : QVariant(); }
    bool showsGroup() const { return m_start.board && !m_start.board->groups().isEmpty(); }
    QVariant domain() const { return m_start.board ? QVariant(m_start.board->domain()) : QVariant(); }

    QString title() const { return m_values.title; }
    void setTitle(const QString &title);
    QString note() const { return m_values.note; }
    void setNote(const QString &note);
    TasksModel::Status status() const;
    void setStatus(TasksModel::Status status);
    TasksModel::Priority priority() const;
    void setPriority(TasksModel::Priority priority);
    QVariant startAt() const;
    void setStartAt(const QVariant &date);
    QVariant dueAt() const;
    void setDueAt(const QVariant &date);
    QVariant groupId() const;
    QString groupName() const;
    QVariantList assignees() const { return toVariantList(m_values.assignees); }
    bool canSave() const { return !m_values.title.trimmed().isEmpty(); }

    bool busy() const { return m_busy; }
    QString titleError() const { return errorOf(TaskFormField::title); }
    QString noteError() const { return errorOf(TaskFormField::note); }
    QString statusError() const { return errorOf(TaskFormField::status); }
    QString priorityError() const { return errorOf(TaskFormField::priority); }
    QString groupError() const { return errorOf(TaskFormField::group); }
    QString assigneesError() const { return errorOf(TaskFormField::assignees); }
    QString startError() const { return errorOf(TaskFormField::start); }
    QString dueError() const { return errorOf(TaskFormField::due); }
    bool errorInPlace() const { return !m_errors.isEmpty(); }

    const TaskFormStart &formStart() const { return m_start; }
    const TaskFormValues &values() const { return m_values; }

signals:
    void setupChanged();
    void valuesChanged();
    void busyChanged();
    void errorsChanged();

private:
    QString errorOf(TaskFormField field) const { return m_errors.value(int(field)); }
    void changeValues(const std::function<void(TaskFormValues &)> &change);
    void setBusy(bool busy);
    /// Keeps the refusal's texts under the fields the form shows.
    void takeErrors(const std::optional<ApiError> &error);
    void clearErrors();
    /// With `reportWhenGone`, a refusal that arrives after the form has gone or was detached
    /// (the detail that held it closed when the task left the lists) shows on the
    /// application's snack bar.
    QCoro::QmlTask run(std::function<QCoro::Task<void>(std::shared_ptr<TasksController>)> op,
                       bool reportWhenGone = false);

    state::Container *m_container = nullptr;
    bool m_started = false;
    std::optional<TodoItem> m_task;
    TaskFormStart m_start;
    TaskFormValues m_values;
    bool m_busy = false;
    bool m_detached = false;
    QHash<int, QString> m_errors;
};

} // namespace sovra
