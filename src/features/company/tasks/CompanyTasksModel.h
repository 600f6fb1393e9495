// The staff's tasks on every shared board of one company domain, as the manager oversees them
// (QML `CompanyTasksModel`): who has how many open, overdue and finished tasks, and the tasks
// that match a filter (and, when a person is chosen, that person's), with the manager's
// actions on them: a new status (shown at once), done or open again, and deletion.
//
// Every request carries the company session's mail-service token of the moment as the call's
// own token, so a refused token never ends a session. A load keeps the session key, the
// company session's generation, the domain, filter and person it asked for, and a request
// number: its answer is dropped when any of them is no longer current. A status change shown
// at once also outdates the loads on their way, so an answer that left the service before the
// change never puts the old status back; the load that follows the change shows the
// service's state.
#pragma once

#include "core/auth/SessionProviders.h"
#include "core/api/models/CompanyRecords.h"
#include "core/api/models/TaskRecords.h"
#include "core/errors/ApiError.h"
#include "core/state/ActionResult.h"
#include "core/state/KeyedListModel.h"
#include "core/state/ViewModel.h"
#include "features/tasks/state/TasksModel.h"
#include "features/tasks/state/TasksState.h"

#include <QDateTime>
#include <QPointer>
#include <QSet>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoroQmlTask>
#include <QCoroTask>

#include <memory>
#include <optional>

namespace sovra {

class L;
class SovraApi;

/// One task of the overview and what its row shows.
class CompanyTaskRow {
    Q_GADGET
    QML_VALUE_TYPE(companyTaskRow)
    Q_PROPERTY(sovra::TodoItem task MEMBER task CONSTANT)
    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    /// The task has a completion time: struck through, with the filled check.
    Q_PROPERTY(bool done MEMBER done CONSTANT)
    /// The effective status (TasksModel.Status).
    Q_PROPERTY(int status MEMBER status CONSTANT)
    /// TasksModel.Priority; NoPriority shows no priority.
    Q_PROPERTY(int priority MEMBER priority CONSTANT)
    /// The board's name and the assignees, joined by " · "; "" shows no line.
    Q_PROPERTY(QString meta MEMBER meta CONSTANT)
    /// The due date as the task views write it; "" without a due time.
    Q_PROPERTY(QString dueText MEMBER dueText CONSTANT)
    /// Not finished and due on a day before today (local days).
    Q_PROPERTY(bool overdue MEMBER overdue CONSTANT)
    /// A change or deletion of this task is on its way: its buttons wait.
    Q_PROPERTY(bool busy MEMBER busy CONSTANT)
public:
    TodoItem task;
    bool done = false;
    int status = TasksModel::Todo;
    int priority = TasksModel::NoPriority;
    QString meta;
    QString dueText;
    bool overdue = false;
    bool busy = false;

    qint64 id() const { return task.id(); }
    QString title() const { return task.title(); }
    bool operator==(const CompanyTaskRow &other) const = default;
};

/// One person of "Who has what".
class CompanyTaskPersonRow {
    Q_GADGET
    QML_VALUE_TYPE(companyTaskPersonRow)
    Q_PROPERTY(sovra::PersonLoad load MEMBER load CONSTANT)
    /// The address; "" for the tasks nobody is assigned to.
    Q_PROPERTY(QString email MEMBER email CONSTANT)
    /// "Unassigned" without an address, else the name, else the address.
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    /// "Open: 3 · Overdue: 1 · Done: 2".
    Q_PROPERTY(QString counts MEMBER counts CONSTANT)
    /// One overdue task or more: the counts in the danger colour.
    Q_PROPERTY(bool late MEMBER late CONSTANT)
    /// The list is narrowed to this person.
    Q_PROPERTY(bool selected MEMBER selected CONSTANT)
public:
    PersonLoad load;
    QString email;
    QString label;
    QString counts;
    bool late = false;
    bool selected = false;
    QString key;

    bool operator==(const CompanyTaskPersonRow &other) const
    {
        return key == other.key && email == other.email && label == other.label && counts == other.counts
            && late == other.late && selected == other.selected;
    }
};

/// The meta line of a task: the name of the first of `boards` with the task's board id (when
/// one has it), and the assignees' labels (the name, else the address) joined by ", "; the two
/// parts joined by " · ", empty parts left out.
QString companyTaskMeta(const TodoItem &task, const QList<TaskBoard> &boards);

/// The rows of the tasks, in the given order; `busy` holds the ids whose change is on its way.
QList<CompanyTaskRow> companyTaskRows(const QList<TodoItem> &tasks, const QList<TaskBoard> &boards,
                                      const QSet<qint64> &busy, const L &l, const TasksClock &clock);

/// The rows of the people, in the reply's order; `assignee` (any letter case) is selected.
QList<CompanyTaskPersonRow> companyTaskPeopleRows(const QList<PersonLoad> &people, const QString &assignee,
                                                  const L &l);

/// The copy a status change shows before the service answers: the new status, and a
/// completion time of `now` for done, none otherwise; every other field as it was.
TodoItem withTaskStatus(const TodoItem &task, TaskStatus status, const QDateTime &now);

class CompanyTasksModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    /// The domain whose tasks are shown; "" shows the company session's first domain.
    Q_PROPERTY(QString domain READ domain WRITE setDomain NOTIFY domainChanged)
    Q_PROPERTY(Filter filter READ filter NOTIFY queryChanged)
    /// The address the list is narrowed to; "" for everyone.
    Q_PROPERTY(QString assignee READ assignee NOTIFY queryChanged)
    /// The filters in the strip's order (CompanyTasksModel.Filter values).
    Q_PROPERTY(QVariantList filters READ filters CONSTANT)
    Q_PROPERTY(View view READ view NOTIFY loadChanged)
    /// The last load's failure (an ApiError), or undefined; cleared when a load starts.
    Q_PROPERTY(QVariant error READ error NOTIFY loadChanged)
    /// Loaded, and no task matches.
    Q_PROPERTY(bool empty READ empty NOTIFY loadChanged)
    /// CompanyTaskPersonRow rows, in the reply's order.
    Q_PROPERTY(sovra::KeyedListModelBase *people READ people CONSTANT)
    /// CompanyTaskRow rows keyed by the task's id, in the reply's order.
    Q_PROPERTY(sovra::KeyedListModelBase *tasks READ tasks CONSTANT)
public:
    /// The filters, in the strip's order; each is sent by its name in lower case.
    enum Filter { Open, Overdue, Done, All };
    Q_ENUM(Filter)
    /// Loading: nothing loaded and no failure; Error: nothing loaded and the load failed;
    /// List: a list is shown (a failed reload leaves it).
    enum View { Loading, Error, List };
    Q_ENUM(View)

    explicit CompanyTasksModel(QObject *parent = nullptr) : CompanyTasksModel(state::Container::app(), parent) {}
    explicit CompanyTasksModel(state::Container &container, QObject *parent = nullptr)
        : CompanyTasksModel(&container, parent)
    {
    }

    QString domain() const { return m_domain; }
    /// After the first load, a new domain loads at once.
    void setDomain(const QString &domain);
    /// The domain asked for: the one given, else the company session's first.
    Q_INVOKABLE QString domainName() const;
    Filter filter() const { return m_filter; }
    QString assignee() const { return m_assignee; }
    static QVariantList filters();
    /// The filter's name as the service takes it ("open", "overdue", "done", "all").
    static QString filterName(Filter filter);
    View view() const { return m_view; }
    QVariant error() const { return m_error ? QVariant::fromValue(*m_error) : QVariant(); }
    bool empty() const { return m_items && m_items->isEmpty(); }
    KeyedListModelBase *people() const { return m_people; }
    KeyedListModelBase *tasks() const { return m_tasks; }
    const QList<CompanyTaskRow> &taskRows() const { return m_tasks->items(); }
    const QList<CompanyTaskPersonRow> &peopleRows() const { return m_people->items(); }
    /// The task of that id as the list shows it (a TodoItem), or undefined.
    Q_INVOKABLE QVariant taskOf(qint64 id) const;

    /// Loads the list; what is shown stays meanwhile. Resolves when the answer was taken or
    /// dropped; a failure is the result's error.
    Q_INVOKABLE QCoro::QmlTask load();
    /// A tab: sets the filter (the chosen one too) and loads.
    Q_INVOKABLE QCoro::QmlTask chooseFilter(sovra::CompanyTasksModel::Filter filter);
    /// A person's row: narrows the list to that address, or, for the chosen person, widens it
    /// again; then loads. A row without an address does nothing.
    Q_INVOKABLE QCoro::QmlTask choosePerson(const QString &email);
    /// Gives the task a status (TasksModel.Status): nothing when it has that effective status already or a change
    /// of it is on its way; else shown at once, sent, put back with a snack when refused, and
    /// the list loaded again either way.
    Q_INVOKABLE QCoro::QmlTask setStatus(qint64 id, int status);
    /// Done for a task without a completion time, else todo.
    Q_INVOKABLE QCoro::QmlTask toggle(qint64 id);
    /// Deletes the task (the view asked first): then loads; a refusal is a snack and the task
    /// stays.
    Q_INVOKABLE QCoro::QmlTask remove(qint64 id);

    /// The same for C++.
    QCoro::Task<ActionResult> loadNow();
    QCoro::Task<ActionResult> chooseFilterNow(Filter filter);
    QCoro::Task<ActionResult> choosePersonNow(QString email);
    QCoro::Task<ActionResult> setStatusNow(qint64 id, TaskStatus status);
    QCoro::Task<ActionResult> removeNow(qint64 id);

signals:
    void domainChanged();
    void queryChanged();
    void loadChanged();

private:
    CompanyTasksModel(state::Container *container, QObject *parent);

    /// Who and what an answer must still belong to.
    using Stamp = CompanyStamp;
    struct Query {
        QString domain;
        Filter filter = Open;
        QString assignee;
        bool operator==(const Query &) const = default;
    };
    Stamp stamp() const;
    Query query() const { return {domainName(), m_filter, m_assignee}; }
    /// The company session's mail-service client of this moment; none without one.
    std::shared_ptr<SovraApi> companyApi() const;
    ApiError noSession() const;
    std::shared_ptr<const L> texts() const;
    void snack(const QString &text);
    void showRows();
    void showPeople();
    std::optional<TodoItem> itemOf(qint64 id) const;
    void putItem(const TodoItem &task);

    QPointer<state::Container> m_container;
    KeyedListModel<CompanyTaskPersonRow> *m_people;
    KeyedListModel<CompanyTaskRow> *m_tasks;
    QString m_domain;
    Filter m_filter = Open;
    QString m_assignee;
    bool m_started = false;
    std::optional<QList<TodoItem>> m_items;
    QList<TaskBoard> m_boards;
    QList<PersonLoad> m_loads;
    std::optional<ApiError> m_error;
    View m_view = Loading;
    /// Ids whose change or deletion is on its way.
    QSet<qint64> m_busy;
    /// Loads and changes shown at once take numbers from here; a load's answer lands only
    /// while its number is the newest.
    quint64 m_request = 0;
};

} // namespace sovra

Q_DECLARE_METATYPE(sovra::CompanyTaskRow)
Q_DECLARE_METATYPE(sovra::CompanyTaskPersonRow)
