/*
 * Builds the rows of the company task overview and runs its loads and changes against the service.
 * Free functions turn the reply's tasks, boards and people loads into row values. The model keeps
 * the last reply's lists and rebuilds both keyed lists from them through showRows and showPeople
 * whenever texts, clock, busy ids or items change. loadNow records a request number, the stamp,
 * the query and the texts before it awaits, and takes the reply only if all of them are still
 * current. setStatusNow and removeNow mark the id busy and raise the request number so that older
 * loads are dropped, then await the service, adjust the local list and finish with loadNow to show
 * the service's state.
 */
#include "CompanyTasksModel.h"

#include "L.h"
#include "features/company/dashboard/DashboardData.h"
#include "core/api/SovraApi.h"
#include "core/auth/AuthController.h"
#include "core/auth/CompanySessionController.h"
#include "core/auth/SessionProviders.h"
#include "core/i18n/LocaleProviders.h"
#include "core/storage/MailboxAddress.h"
#include "core/widgets/states/SnackHost.h"
#include "features/tasks/TaskVocabulary.h"

#include <QStringList>

namespace sovra {

namespace {

/// Awaits `task` and keeps its value in `out`, so that `settle` can judge the outcome.
template<class T>
QCoro::Task<void> into(QCoro::Task<T> task, T *out)
{
    *out = co_await std::move(task);
}

TaskStatus taskStatusFrom(TasksModel::Status status)
{
    switch (status) {
    case TasksModel::Todo:
        return TaskStatus::todo;
    case TasksModel::Doing:
        return TaskStatus::doing;
    case TasksModel::Stuck:
        return TaskStatus::stuck;
    case TasksModel::Done:
        return TaskStatus::done;
    }
    return TaskStatus::todo;
}

// Rows are keyed by the id as text, so a task whose fields change keeps its row in the keyed list.
QString taskKey(const CompanyTaskRow &row)
{
    return QString::number(row.id());
}

} // namespace

// ---- rows ----------------------------------------------------------------------------------

QString companyTaskMeta(const TodoItem &task, const QList<TaskBoard> &boards)
{
    QStringList parts;
    // Only a task with a board id looks for a board. The first board with that id counts, and a
    // nameless board adds nothing. For example, board "Sales" with assignees "Ann" gives "Sales ·
    // Ann"; no board and no assignees gives "".
    if (task.boardId()) {
        for (const TaskBoard &b : boards) {
            if (b.id() == *task.boardId()) {
                if (!b.name().isEmpty())
                    parts << b.name();
                break;
            }
        }
    }
    const QString people = assigneesText(task.assignees());
    if (!people.isEmpty())
        parts << people;
    return parts.join(QStringLiteral(" · "));
}

QList<CompanyTaskRow> companyTaskRows(const QList<TodoItem> &tasks, const QList<TaskBoard> &boards,
                                      const QSet<qint64> &busy, const L &l, const TasksClock &clock)
{
    QList<CompanyTaskRow> rows;
    rows.reserve(tasks.size());
    for (const TodoItem &t : tasks) {
        CompanyTaskRow row;
        row.task = t;
        row.done = t.doneAt().has_value();
        row.status = TasksModel::statusOf(t);
        row.priority = TasksModel::priorityOf(t);
        row.meta = companyTaskMeta(t, boards);
        // A due time that is absent or invalid leaves dueText empty, so no date line shows.
        if (t.dueAt() && t.dueAt()->isValid())
            row.dueText = formatTaskDate(*t.dueAt(), l, clock);
        row.overdue = isTaskOverdue(t, clock);
        // busy comes from the model's set of ids with a request on its way, so that row's buttons
        // wait.
        row.busy = busy.contains(t.id());
        rows << row;
    }
    return rows;
}

QList<CompanyTaskPersonRow> companyTaskPeopleRows(const QList<PersonLoad> &people, const QString &assignee,
                                                  const L &l)
{
    QList<CompanyTaskPersonRow> rows;
    rows.reserve(people.size());
    // Each row without an address gets its own key ("-0", "-1", …), so several unassigned entries
    // never collide in the keyed list.
    int unassigned = 0;
    for (const PersonLoad &p : people) {
        CompanyTaskPersonRow row;
        row.load = p;
        row.email = p.email().value_or(QString()).trimmed();
        if (row.email.isEmpty()) {
            row.label = l.ctUnassigned();
            row.key = QStringLiteral("-%1").arg(unassigned++);
        } else {
            const QString name = p.name().value_or(QString()).trimmed();
            row.label = name.isEmpty() ? row.email : name;
            // Rows with an address are keyed by mailboxKey of the address, not by the label, so a
            // changed name keeps the same row.
            row.key = mailboxKey(row.email);
        }
        row.counts = QStringList{l.ctOpen() + QStringLiteral(": ") + QString::number(p.open()),
                                 l.ctOverdue() + QStringLiteral(": ") + QString::number(p.overdue()),
                                 l.ctDone() + QStringLiteral(": ") + QString::number(p.done())}
                         .join(QStringLiteral(" · "));
        row.late = p.overdue() >= 1;
        // The unassigned row is never selected, and nobody is selected while the list is not
        // narrowed.
        row.selected = !row.email.isEmpty() && !assignee.isEmpty() && sameMailbox(row.email, assignee);
        rows << row;
    }
    return rows;
}

TodoItem withTaskStatus(const TodoItem &task, TaskStatus status, const QDateTime &now)
{
    // Done stamps the completion time with `now`. Any other status clears it, so toggle later
    // reads the task as open.
    TodoItem::Changes c;
    c.status = status;
    if (status == TaskStatus::done)
        c.doneAt = now;
    else
        c.clearDone = true;
    return task.copyWith(c);
}

// ---- the view model --------------------------------------------------------------------------

CompanyTasksModel::CompanyTasksModel(state::Container *container, QObject *parent)
    : ViewModel(container, parent), m_container(container),
      m_people(new KeyedListModel<CompanyTaskPersonRow>([](const CompanyTaskPersonRow &r) { return r.key; }, this)),
      m_tasks(new KeyedListModel<CompanyTaskRow>(taskKey, this))
{
    // Without a container the model stays empty and follows nothing. Every later method checks for
    // this too.
    if (!m_container)
        return;
    // A language change rebuilds both lists, since labels, counts and due texts are texts. A clock
    // change rebuilds only the tasks, whose due text and overdue flag depend on the time.
    follow(lProvider, [this] {
        showPeople();
        showRows();
    });
    follow(tasksClockProvider, [this] { showRows(); });
}

void CompanyTasksModel::setDomain(const QString &domain)
{
    if (domain == m_domain)
        return;
    m_domain = domain;
    emit domainChanged();
    // Before the first load, a new domain is only stored, and that first load picks it up.
    if (m_started)
        loadNow(); // runs on by itself
}

QString CompanyTasksModel::domainName() const
{
    // A domain that was set wins. Without a container the empty domain is returned as is.
    if (!m_domain.isEmpty() || !m_container)
        return m_domain;
    return firstListedDomain(m_container->read(authControllerProvider).company);
}

QVariantList CompanyTasksModel::filters()
{
    return {QVariant::fromValue(Open), QVariant::fromValue(Overdue), QVariant::fromValue(Done),
            QVariant::fromValue(All)};
}

QString CompanyTasksModel::filterName(Filter filter)
{
    switch (filter) {
    case Open:
        return QStringLiteral("open");
    case Overdue:
        return QStringLiteral("overdue");
    case Done:
        return QStringLiteral("done");
    case All:
        return QStringLiteral("all");
    }
    return QStringLiteral("open");
}

QVariant CompanyTasksModel::taskOf(qint64 id) const
{
    const std::optional<TodoItem> task = itemOf(id);
    return task ? QVariant::fromValue(*task) : QVariant();
}

CompanyTasksModel::Stamp CompanyTasksModel::stamp() const { return CompanyStamp::of(m_container); }

std::shared_ptr<SovraApi> CompanyTasksModel::companyApi() const
{
    if (!m_container)
        return nullptr;
    const std::optional<CompanySession> &company = m_container->read(authControllerProvider).company;
    // Without a session or with an empty token there is no client, and callers answer with
    // noSession.
    if (!company || company->token().isEmpty())
        return nullptr;
    return apiWithToken(*m_container, company->token());
}

ApiError CompanyTasksModel::noSession() const
{
    return ApiError(ApiErrorKind::unauthorized, m_container ? texts()->errSession() : QString());
}

std::shared_ptr<const L> CompanyTasksModel::texts() const
{
    return m_container->read(lProvider);
}

void CompanyTasksModel::snack(const QString &text)
{
    // A failure without a message shows no snack.
    if (!m_container || text.isEmpty())
        return;
    SnackRequest request;
    request.text = text;
    request.key = QStringLiteral("companyTasks");
    m_container->read(snackHostProvider)->show(std::move(request));
}

void CompanyTasksModel::showRows()
{
    if (!m_container)
        return;
    // Before the first reply, m_items is absent and renders as an empty list.
    m_tasks->setItems(companyTaskRows(m_items.value_or(QList<TodoItem>()), m_boards, m_busy, *texts(),
                                      m_container->read(tasksClockProvider)));
}

void CompanyTasksModel::showPeople()
{
    if (!m_container)
        return;
    m_people->setItems(companyTaskPeopleRows(m_loads, m_assignee, *texts()));
}

std::optional<TodoItem> CompanyTasksModel::itemOf(qint64 id) const
{
    if (m_items)
        for (const TodoItem &t : *m_items)
            if (t.id() == id)
                return t;
    return std::nullopt;
}

void CompanyTasksModel::putItem(const TodoItem &task)
{
    // Only replaces a task already in the list: an unknown id, or nothing loaded, changes nothing,
    // so this never adds a task.
    if (!m_items)
        return;
    for (TodoItem &t : *m_items) {
        if (t.id() == task.id()) {
            t = task;
            return;
        }
    }
}

// ---- loading ---------------------------------------------------------------------------------

QCoro::QmlTask CompanyTasksModel::load()
{
    return toQmlTask(loadNow(), this);
}

QCoro::QmlTask CompanyTasksModel::chooseFilter(Filter filter)
{
    return toQmlTask(chooseFilterNow(filter), this);
}

QCoro::QmlTask CompanyTasksModel::choosePerson(const QString &email)
{
    return toQmlTask(choosePersonNow(email), this);
}

QCoro::Task<ActionResult> CompanyTasksModel::chooseFilterNow(Filter filter)
{
    // queryChanged fires only on a real change, but the load runs in any case, so tapping the
    // chosen tab reloads.
    if (filter != m_filter) {
        m_filter = filter;
        emit queryChanged();
    }
    return loadNow();
}

QCoro::Task<ActionResult> CompanyTasksModel::choosePersonNow(QString email)
{
    const QString address = email.trimmed();
    if (address.isEmpty())
        co_return ActionResult::success();
    // Choosing the person already chosen (compared with sameMailbox) clears the narrowing; any
    // other address narrows to it.
    m_assignee = !m_assignee.isEmpty() && sameMailbox(m_assignee, address) ? QString() : address;
    emit queryChanged();
    showPeople();
    co_return co_await loadNow();
}

QCoro::Task<ActionResult> CompanyTasksModel::loadNow()
{
    if (!m_container)
        co_return ActionResult::success();
    // From here on, setDomain reloads at once.
    m_started = true;
    QPointer<CompanyTasksModel> self(this);
    // The number is taken before any await. Every later load or change shown at once raises
    // m_request, and then this answer no longer lands.
    const quint64 request = ++m_request;
    const Stamp at = stamp();
    const Query asked = query();
    const std::shared_ptr<const L> l = texts();
    if (m_error) {
        m_error.reset();
        emit loadChanged();
    }
    const std::shared_ptr<SovraApi> api = companyApi();
    // Stays the result when there is no client, so a missing session reads as a failed load.
    ActionResult result = ActionResult::failure(noSession());
    std::optional<CompanyTaskOverview> reply;
    if (api) {
        CompanyTaskOverview answer;
        // `into` lets settle await a task without a value while the reply lands in `answer`, which
        // is taken only when the result is ok.
        result = co_await settle(into(api->companyTasks(asked.assignee, asked.domain, filterName(asked.filter)), &answer), l);
        if (result.ok)
            reply = std::move(answer);
    }
    // Dropped: the page is gone, another identity took over, the domain, filter or person
    // changed, or a later load or a change shown at once came after it.
    if (!self || request != self->m_request || self->stamp() != at || self->query() != asked)
        co_return result;
    if (reply) {
        self->m_items = std::move(reply->todos);
        self->m_boards = std::move(reply->boards);
        self->m_loads = std::move(reply->people);
        self->m_view = List;
        self->showPeople();
        self->showRows();
    } else {
        self->m_error = result.error;
        // A failed reload keeps the list already shown. The view turns to Error only when nothing
        // was ever loaded, though m_error is set in both cases.
        if (!self->m_items)
            self->m_view = Error;
    }
    emit self->loadChanged();
    co_return result;
}

// ---- changes ---------------------------------------------------------------------------------

QCoro::QmlTask CompanyTasksModel::setStatus(qint64 id, int status)
{
    return toQmlTask(setStatusNow(id, taskStatusFrom(TasksModel::Status(status))), this);
}

QCoro::QmlTask CompanyTasksModel::toggle(qint64 id)
{
    const std::optional<TodoItem> task = itemOf(id);
    // An unknown id picks done, but setStatusNow then finds no task and does nothing.
    const TaskStatus next = task && task->doneAt() ? TaskStatus::todo : TaskStatus::done;
    return toQmlTask(setStatusNow(id, next), this);
}

QCoro::QmlTask CompanyTasksModel::remove(qint64 id)
{
    return toQmlTask(removeNow(id), this);
}

QCoro::Task<ActionResult> CompanyTasksModel::setStatusNow(qint64 id, TaskStatus status)
{
    const std::optional<TodoItem> before = itemOf(id);
    // Each of these cases returns success without a request: no container, an unknown task, a
    // change already on its way, or the same effective status.
    if (!m_container || !before || m_busy.contains(id) || taskStatusOf(*before) == status)
        co_return ActionResult::success();
    QPointer<CompanyTasksModel> self(this);
    const Stamp at = stamp();
    const std::shared_ptr<const L> l = texts();
    const std::shared_ptr<SovraApi> api = companyApi();
    if (!api) {
        const ApiError error = noSession();
        snack(error.message());
        co_return ActionResult::failure(error);
    }
    // Shown at once; loads already on their way are older than this and are dropped.
    const TodoItem shown = withTaskStatus(*before, status, m_container->read(tasksClockProvider).now());
    // Raised before the copy is shown, so a load already on its way cannot put the old status
    // back.
    ++m_request;
    putItem(shown);
    m_busy.insert(id);
    showRows();

    TodoChanges changes;
    changes.status = status;
    TodoItem answer;
    const ActionResult result = co_await settle(into(api->updateTodo(id, changes), &answer), l);
    if (!self)
        co_return result;
    self->m_busy.remove(id);
    // When another identity took over, only the busy mark is cleared. There is no rollback and no
    // reload for the new session.
    if (self->stamp() != at) {
        self->showRows();
        co_return result;
    }
    if (!result.ok) {
        // Put back at once; the load below shows the service's state in any case.
        if (const std::optional<TodoItem> now = self->itemOf(id); now && *now == shown)
            self->putItem(*before);
        self->snack(result.error ? result.error->message() : QString());
    }
    self->showRows();
    // Reloads whether the service accepted or refused, so the list ends on the service's state.
    co_await self->loadNow();
    co_return result;
}

QCoro::Task<ActionResult> CompanyTasksModel::removeNow(qint64 id)
{
    if (!m_container || !itemOf(id) || m_busy.contains(id))
        co_return ActionResult::success();
    QPointer<CompanyTasksModel> self(this);
    const Stamp at = stamp();
    const std::shared_ptr<const L> l = texts();
    const std::shared_ptr<SovraApi> api = companyApi();
    if (!api) {
        const ApiError error = noSession();
        snack(error.message());
        co_return ActionResult::failure(error);
    }
    // Unlike a status change, deletion is not shown ahead of the answer: the row only waits until
    // the service replies.
    m_busy.insert(id);
    showRows();
    const ActionResult result = co_await settle(api->deleteTodo(id), l);
    if (!self)
        co_return result;
    self->m_busy.remove(id);
    if (self->stamp() != at) {
        self->showRows();
        co_return result;
    }
    if (!result.ok) {
        self->showRows();
        self->snack(result.error ? result.error->message() : QString());
        co_return result;
    }
    // Gone on the service: it leaves the list now, and the counts follow with the load.
    ++self->m_request;
    if (self->m_items)
        self->m_items->removeIf([id](const TodoItem &t) { return t.id() == id; });
    self->showRows();
    // Signalled because `empty` may have turned true with the last task gone.
    emit self->loadChanged();
    co_await self->loadNow();
    co_return result;
}

} // namespace sovra
