/*
 * Helpers for the task pickers that work out dates, colours and assignee candidates. Date helpers
 * take their days from the tasks clock's zone. Assignee helpers compare addresses in lower case
 * through `keyOf`. `TaskAssigneePickerModel` needs `start` before anything else; `start` fixes the
 * current assignees, domain and own identity once, then follows `taskStaffProvider`. Each staff
 * change or `toggle` calls `refresh`, which rebuilds the rows from `assigneeCandidates` and marks
 * each row chosen from `AssigneeSelection`.
 */
#include "TaskPickers.h"

#include "features/tasks/state/TaskHolders.h"

#include "core/auth/AuthController.h"
#include "core/errors/ApiError.h"
#include "core/i18n/LocaleProviders.h"

namespace sovra {

namespace {

// The static QML helpers have no container of their own, so they use the app container's clock, or
// the system clock when no app container exists.
TasksClock appClock()
{
    if (state::Container *app = state::Container::app())
        return app->read(tasksClockProvider);
    return TasksClock::system();
}

QTimeZone zoneOf(const TasksClock &clock)
{
    return clock.zoneNow();
}

// Every address comparison in this file goes through this key, so "Ann@Example" and "ann@example"
// count as the same person.
QString keyOf(const QString &email)
{
    return email.toLower();
}

} // namespace

bool isWideTasks(double windowWidth)
{
    // The bound is inclusive: a width of exactly 1000 is wide.
    return windowWidth >= kWideTasksFrom;
}

const QStringList &taskGroupPalette()
{
    static const QStringList colours = {
        QStringLiteral("#7F77DD"), QStringLiteral("#1D9E75"), QStringLiteral("#D85A30"), QStringLiteral("#378ADD"),
        QStringLiteral("#BA7517"), QStringLiteral("#D4537E"), QStringLiteral("#639922"), QStringLiteral("#888780"),
    };
    return colours;
}

TaskDateSpan taskDateSpan(const std::optional<QDateTime> &initial, const TasksClock &clock)
{
    const QTimeZone zone = zoneOf(clock);
    // Today is the clock's day in its own zone, which near midnight can differ from the system's
    // local day.
    const QDate today = clock.now().toTimeZone(zone).date();
    TaskDateSpan span;
    // With today in year Y, the span runs from 1 January of Y-5 to 31 December of Y+5.
    span.first = QDate(today.year() - 5, 1, 1);
    span.last = QDate(today.year() + 5, 12, 31);
    // An invalid initial date-time is treated like a missing one.
    const QDate start = initial && initial->isValid() ? initial->toTimeZone(zone).date() : today;
    // An initial day outside the span, such as one twenty years back, starts the picker at
    // `span.first`.
    span.start = std::clamp(start, span.first, span.last);
    return span;
}

QDateTime taskPickedTime(QDate day, const TasksClock &clock)
{
    return QDateTime(day, QTime(9, 0), zoneOf(clock));
}

QList<TaskAssignee> assigneeCandidates(const QList<StaffMember> &staff, const std::optional<QString> &ownAddress,
                                       const QString &ownName, const std::optional<QString> &domain,
                                       const QList<TaskAssignee> &current)
{
    QList<StaffMember> kept;
    // With no domain, or no member in it, the whole staff list is offered.
    if (domain) {
        for (const StaffMember &m : staff) {
            if (m.domain() == *domain)
                kept << m;
        }
    }
    if (kept.isEmpty())
        kept = staff;

    QList<TaskAssignee> out;
    QSet<QString> seen;
    // Recording each offered key lets the last loop skip current assignees who already have a row.
    const auto add = [&](const TaskAssignee &person) {
        out << person;
        seen.insert(keyOf(person.email()));
    };
    // The user is put first only when their address is missing from the kept staff; an empty
    // address adds no row.
    if (ownAddress && !ownAddress->isEmpty()) {
        const bool listed = std::any_of(kept.cbegin(), kept.cend(), [&](const StaffMember &m) {
            return m.email().compare(*ownAddress, Qt::CaseInsensitive) == 0;
        });
        if (!listed)
            add(TaskAssignee(*ownAddress, ownName));
    }
    for (const StaffMember &m : kept) {
        const QString name = m.name().value_or(QString()).trimmed();
        add(TaskAssignee(m.email(), name.isEmpty() ? m.email() : name));
    }
    // Current assignees outside the offered list are appended in their own order, so they can
    // still be unticked.
    for (const TaskAssignee &a : current) {
        if (!seen.contains(keyOf(a.email())))
            add(a);
    }
    return out;
}

AssigneeSelection::AssigneeSelection(const QList<TaskAssignee> &current)
{
    for (const TaskAssignee &a : current) {
        // Duplicate addresses among the current assignees keep only the first.
        if (!contains(a.email()))
            m_people << a;
    }
}

bool AssigneeSelection::contains(const QString &email) const
{
    const QString key = keyOf(email);
    return std::any_of(m_people.cbegin(), m_people.cend(), [&](const TaskAssignee &a) { return keyOf(a.email()) == key; });
}

void AssigneeSelection::toggle(const TaskAssignee &person)
{
    const QString key = keyOf(person.email());
    const auto it = std::find_if(m_people.begin(), m_people.end(),
                                 [&](const TaskAssignee &a) { return keyOf(a.email()) == key; });
    // Removing keeps the others' order; a newly taken person goes to the end.
    if (it != m_people.end())
        m_people.erase(it);
    else
        m_people << person;
}

// ---- QML ----------------------------------------------------------------------------------

bool TaskPickerLogic::isCurrentColor(const QString &text, const QVariant &current)
{
    // A null or undefined current colour never matches.
    return current.isValid() && !current.isNull() && current.toString() == text;
}

QVariantMap TaskPickerLogic::dateSpan(const QVariant &initial)
{
    std::optional<QDateTime> given;
    // An undefined or invalid value is passed on as no initial date.
    if (initial.isValid() && !initial.isNull() && initial.toDateTime().isValid())
        given = initial.toDateTime();
    const TaskDateSpan span = taskDateSpan(given, appClock());
    // The date picker works in JavaScript dates, whose days are the system's local days.
    const auto midnight = [](QDate d) { return QDateTime(d, QTime(0, 0)); };
    return {{QStringLiteral("first"), midnight(span.first)},
            {QStringLiteral("last"), midnight(span.last)},
            {QStringLiteral("start"), midnight(span.start)}};
}

QDateTime TaskPickerLogic::pickedTime(const QDateTime &day)
{
    // The picker's date is read in local time to get its day, which is then set at 09:00 in the
    // clock's zone.
    return taskPickedTime(day.toLocalTime().date(), appClock());
}

TaskAssigneePickerModel::TaskAssigneePickerModel(QObject *parent) : TaskAssigneePickerModel(state::Container::app(), parent) {}

TaskAssigneePickerModel::TaskAssigneePickerModel(state::Container *container, QObject *parent)
    : ViewModel(container, parent), m_container(container)
{
    // Rows are keyed by the lower-case address, the same key the selection uses.
    m_rows = new KeyedListModel<AssigneeCandidate>([](const AssigneeCandidate &c) { return keyOf(c.email()); }, this);
}

void TaskAssigneePickerModel::start(const QVariantList &current, const QVariant &domain)
{
    // Calls before the model is attached, and every call after the first, are ignored, so the
    // current assignees and the session stay fixed for the picker's life.
    if (!attached() || m_started)
        return;
    m_started = true;
    for (const QVariant &v : current) {
        // Values of any other type are dropped.
        if (v.metaType() == QMetaType::fromType<TaskAssignee>())
            m_current << v.value<TaskAssignee>();
    }
    m_selection = AssigneeSelection(m_current);
    if (domain.isValid() && !domain.isNull() && !domain.toString().isEmpty())
        m_domain = domain.toString();

    // Who the user is, read once as the picker opens.
    const AuthState session = read(authControllerProvider);
    // Own address falls back from the active email to the company's email; the name falls back
    // from the account label to the company name, then to the address.
    if (session.activeEmail)
        m_ownAddress = session.activeEmail;
    else if (session.company)
        m_ownAddress = session.company->email();
    if (session.account)
        m_ownName = session.account->label();
    else if (session.company && session.company->name())
        m_ownName = *session.company->name();
    else
        m_ownName = m_ownAddress.value_or(QString());

    follow(taskStaffProvider, [this] { refresh(); });
    // Rows are built at once from whatever the provider holds now.
    refresh();
}

void TaskAssigneePickerModel::toggle(const QString &email)
{
    // Only addresses shown as rows can be toggled; the row's person is passed, so its displayed
    // name is the one stored.
    for (int i = 0; i < m_rows->rowCount(); ++i) {
        const AssigneeCandidate &c = m_rows->items().at(i);
        if (keyOf(c.email()) == keyOf(email)) {
            m_selection.toggle(c.person());
            refresh();
            return;
        }
    }
}

QVariantList TaskAssigneePickerModel::result() const
{
    // Nothing offered: the task's people as they were.
    if (m_rows->rowCount() == 0)
        return toVariantList(m_current);
    return toVariantList(m_selection.values());
}

void TaskAssigneePickerModel::refresh()
{
    const state::AsyncValue<QList<StaffMember>> staff = current(taskStaffProvider);
    View view = List;
    QString errorText;
    QList<AssigneeCandidate> rows;
    // Failed only when there is an error and no value; an error alongside known staff still shows
    // the list.
    if (!staff.hasValue() && staff.hasError()) {
        view = Failed;
        errorText = toApiError(staff.error, *read(lProvider)).message();
    } else if (!staff.hasValue()) {
        view = Loading;
    } else {
        for (const TaskAssignee &a : assigneeCandidates(*staff.value, m_ownAddress, m_ownName, m_domain, m_current))
            rows << AssigneeCandidate(a, m_selection.contains(a.email()));
    }
    // Rows are replaced on every refresh, while `changed` fires only when the view or error text
    // differs.
    m_rows->setItems(rows);
    if (view != m_view || errorText != m_errorText) {
        m_view = view;
        m_errorText = errorText;
        emit changed();
    }
}

} // namespace sovra
