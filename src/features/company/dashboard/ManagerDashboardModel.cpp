/*
 * Turns the dashboard data and the company session into what the dashboard view binds: the header
 * fields, the figures, and three keyed lists of attention rows, domain cards and invoices. The
 * constructor follows the auth, dashboard and language providers. onSession refreshes the header
 * and calls sync when the session key or the role changes. sync rebuilds the lists and figures
 * from the provider's current value and sets the load state. Each step compares with what it holds
 * and emits its signal only on a change, and refresh starts a reload and resolves once the
 * provider has settled.
 */
#include "ManagerDashboardModel.h"

#include "features/company/invoices/InvoiceFormat.h"

#include "core/auth/AuthController.h"
#include "core/errors/ApiError.h"
#include "core/i18n/DateFormat.h"
#include "core/i18n/LocaleProviders.h"
#include "L.h"
#include "core/state/SettledValue.h"

namespace sovra {

namespace {

// The separator between a domain and its reason, the role and the email, and an invoice's name and
// total.
const QString kDot = QStringLiteral(" · ");
// Appended to every money text here, with its leading space, e.g. "12.50 ₼".
const QString kManat = QStringLiteral(" ₼");


// DaysLeft is the only reason that reads row.days; the return after the switch covers a value
// outside the enum.
QString reasonText(const AttentionRow &row, const L &l)
{
    switch (row.reason) {
    case AttentionRow::Reason::Suspended: return l.dashSuspended();
    case AttentionRow::Reason::Expired: return l.dashExpired();
    case AttentionRow::Reason::LimitReached: return l.mbxLimitReached();
    case AttentionRow::Reason::DiskAlmostFull: return l.dashDiskAlmostFull();
    case AttentionRow::Reason::DaysLeft: return l.dashDaysLeft(row.days);
    }
    return {};
}

// E.g. 3 with a limit of 10 gives "3 / 10"; with no limit, "3 / " and the unlimited text.
QString ofLimit(qint64 value, const std::optional<qint64> &limit, const L &l)
{
    return QString::number(value) + QStringLiteral(" / ") + (limit ? QString::number(*limit) : l.dashUnlimited());
}

} // namespace

// E.g. 512 gives "512 MB"; 2048 divides exactly and gives "2 GB"; 1536 gives "1.5 GB" and 1100
// gives "1.1 GB" (one decimal).
QString dashMegabytes(qint64 mb)
{
    if (mb < 1024)
        return QString::number(mb) + QStringLiteral(" MB");
    const QString gb = mb % 1024 == 0 ? QString::number(mb / 1024) : QString::number(double(mb) / 1024.0, 'f', 1);
    return gb + QStringLiteral(" GB");
}

// The reason is chosen in order: a suspended service, then a negative day count, then no end date
// or more than 10 days (mailboxes full, else disk), else DaysLeft. E.g. 5 days and not suspended
// gives DaysLeft with days 5; 30 days and mailboxes not full gives DiskAlmostFull.
AttentionRow attentionRowOf(const DomainInsight &insight, const L &l, QDate today)
{
    AttentionRow row;
    row.domain = insight.domain.domain();
    const std::optional<qint64> days = insight.daysLeft(today);
    if (insight.usage && insight.usage->suspended())
        row.reason = AttentionRow::Reason::Suspended;
    else if (days && *days < 0)
        row.reason = AttentionRow::Reason::Expired;
    else if (!days || *days > 10)
        // Listed for its mailboxes or, failing that, for its disk alone.
        row.reason = insight.mailFull() ? AttentionRow::Reason::LimitReached : AttentionRow::Reason::DiskAlmostFull;
    else {
        row.reason = AttentionRow::Reason::DaysLeft;
        row.days = *days;
    }
    row.text = row.domain + kDot + reasonText(row, l);
    return row;
}

// With no end date, days stays "" and daysTone stays Muted. Negative days give the expired text in
// Danger, 0 to 10 give Warning, and more than 10 give Muted. Only a domain with a service id is
// tappable.
DomainCardRow domainCardOf(const DomainInsight &insight, const L &l, QDate today)
{
    const CompanyDomain &domain = insight.domain;
    DomainCardRow card;
    card.domain = domain;
    card.name = domain.domain();
    card.plan = domain.plan().value_or(QString());
    card.tappable = domain.corvanaServiceId().has_value();

    if (const std::optional<qint64> days = insight.daysLeft(today)) {
        card.days = *days < 0 ? l.dashExpired() : l.dashDaysLeft(*days);
        card.daysTone = *days < 0 ? DashTone::Danger : *days <= 10 ? DashTone::Warning : DashTone::Muted;
    }

    // E.g. 512 MB used of 2048 gives "512 MB / 2 GB". Without usage the value is "—" and the ratio
    // stays 0, so the tone is Accent.
    if (insight.usage) {
        const ServiceUsage &usage = *insight.usage;
        card.diskValue = dashMegabytes(usage.diskUsedMb()) + QStringLiteral(" / ")
            + (usage.diskLimitMb() ? dashMegabytes(*usage.diskLimitMb()) : l.dashUnlimited());
        card.diskRatio = usage.diskRatio().value_or(0.0);
    } else {
        card.diskValue = QStringLiteral("—");
    }
    // A ratio of 0.9 or more is Warning, e.g. 0.92; 0.89 stays Accent.
    card.diskTone = card.diskRatio >= 0.9 ? DashTone::Warning : DashTone::Accent;

    const std::optional<qint64> count = insight.mailboxCount();
    card.mailValue = count ? ofLimit(*count, domain.emailLimit(), l) : QStringLiteral("—");
    card.mailRatio = insight.mailRatio().value_or(0.0);
    card.mailFull = insight.mailFull();
    // A full mailbox limit outranks the ratio, so a full domain is Danger even below 0.9.
    card.mailTone = card.mailFull ? DashTone::Danger : card.mailRatio >= 0.9 ? DashTone::Warning : DashTone::Accent;
    return card;
}

// Only the domain fields listed here take part, so two rows that differ only in another field of
// the domain record compare equal.
bool DomainCardRow::operator==(const DomainCardRow &o) const
{
    // The domain record has no comparison of its own; its fields that the card or the
    // mailboxes page read decide.
    const CompanyDomain::Fields &a = domain.fields();
    const CompanyDomain::Fields &b = o.domain.fields();
    return a.domain == b.domain && a.plan == b.plan && a.isEntitled == b.isEntitled
        && a.entitledUntil == b.entitledUntil && a.corvanaStatus == b.corvanaStatus
        && a.corvanaServiceId == b.corvanaServiceId && a.emailLimit == b.emailLimit && a.staffCount == b.staffCount
        && name == o.name && plan == o.plan && days == o.days && daysTone == o.daysTone && diskValue == o.diskValue
        && diskRatio == o.diskRatio && diskTone == o.diskTone && mailValue == o.mailValue && mailRatio == o.mailRatio
        && mailTone == o.mailTone && mailFull == o.mailFull && tappable == o.tappable;
}

// ---------------------------------------------------------------------------------------

ManagerDashboardModel::ManagerDashboardModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container),
      m_attention(new KeyedListModel<AttentionRow>([](const AttentionRow &r) { return r.domain.toLower(); }, this)),
      m_domains(new KeyedListModel<DomainCardRow>([](const DomainCardRow &r) { return r.name.toLower(); }, this)),
      m_invoices(new KeyedListModel<CorvanaInvoice>([](const CorvanaInvoice &i) { return QString::number(i.id()); },
                                                    this))
{
    // Each of the three providers triggers a rebuild. A language change reruns both steps, because
    // the subtitle and every card, row and figure text are localized.
    follow(authControllerProvider, [this] { onSession(); });
    follow(dashboardProvider, [this] { sync(); });
    follow(lProvider, [this] {
        onSession();
        sync();
    });
    // The first run fills the header and the lists before any provider changes.
    onSession();
    sync();
}

// An invalid date makes sync fall back to the current date on each run.
void ManagerDashboardModel::setToday(QDate today)
{
    m_today = today;
    sync();
}

void ManagerDashboardModel::onSession()
{
    if (!m_container)
        return;
    const AuthState &auth = m_container->read(authControllerProvider);
    const L &l = *m_container->read(lProvider);
    const bool has = auth.company.has_value();
    const bool coManager = has && auth.company->coManager();
    const QString label = has ? auth.company->label() : QString();
    const QString email = has ? auth.company->email() : QString();
    const QString subtitle = has ? l.profileManagerRole() + kDot + email : QString();
    // Another identity: the figures held for the previous one go at once, not only when the
    // holder's rebuild runs, so that the new header never stands over them.
    if (auth.sessionKey != m_sessionKey) {
        m_sessionKey = auth.sessionKey;
        // This sync still sees the previous role in m_coManager. When the role changed too, the
        // sync below runs again after m_coManager is updated.
        sync();
    }
    if (has == m_hasCompany && coManager == m_coManager && label == m_label && email == m_email
        && subtitle == m_subtitle)
        return;
    // Taken before m_coManager is overwritten; figuresOf and sync read the stored role, so it is
    // stored before the sync below.
    const bool roleChanged = coManager != m_coManager;
    m_hasCompany = has;
    m_coManager = coManager;
    m_label = label;
    m_email = email;
    m_subtitle = subtitle;
    emit companyChanged();
    // What a co-manager is not shown (balance, invoices) follows the session's role.
    if (roleChanged)
        sync();
}

// A co-manager gets no balance and no unpaid invoices; a zero or negative balance leaves balance
// "". E.g. three unpaid invoices give the many-title for 3, "Total: " and their sum, and an
// Invoices action value of "3".
ManagerDashboardModel::Figures ManagerDashboardModel::figuresOf(const DashboardData &data, const L &l) const
{
    Figures f;
    if (!m_coManager && data.balance && data.balance->isPositive())
        f.balance = money(*data.balance) + kManat;

    const QList<CorvanaInvoice> unpaid = m_coManager ? QList<CorvanaInvoice>{} : data.unpaid();
    f.unpaidCount = int(unpaid.size());
    if (!unpaid.isEmpty()) {
        const CorvanaInvoice &first = unpaid.first();
        f.unpaidTitle = unpaid.size() == 1 ? l.dashUnpaidOne() : l.dashUnpaidMany(unpaid.size());
        // One invoice is named by its summary; several by their count (the title) and total.
        const QString total = money(data.unpaidTotal()) + kManat;
        if (unpaid.size() == 1) {
            // A summary that is missing or only whitespace falls back to the domain, or to "" when
            // there is none.
            const QString what = first.summary().value_or(QString()).trimmed().isEmpty()
                ? first.domain().value_or(QString())
                : *first.summary();
            f.unpaidLine = what + kDot + total;
        } else {
            f.unpaidLine = l.invTotal() + QStringLiteral(": ") + total;
        }
        f.firstUnpaid = QVariant::fromValue(first);
        f.invoicesActionValue = QString::number(unpaid.size());
    }

    f.domainsValue = QString::number(data.insights.size());
    const std::optional<qint64> limit = data.mailboxLimitTotal();
    // E.g. 7 mailboxes with a total limit of 20 give "7/20"; with no limit, "7".
    f.mailboxesValue = QString::number(data.mailboxTotal()) + (limit ? u'/' + QString::number(*limit) : QString());
    f.staffValue = QString::number(data.staffCount);
    f.openTasksValue = QString::number(data.openTasks);
    // Zero open tasks leave the Tasks action empty.
    f.tasksActionValue = data.openTasks >= 1 ? QString::number(data.openTasks) : QString();
    f.hasInsights = !data.insights.isEmpty();
    if (f.hasInsights)
        f.firstDomain = QVariant::fromValue(data.insights.first().domain);
    // An invalid load time is passed as no date.
    f.updated = l.dashUpdated(formatListDate(data.loadedAt.isValid() ? std::optional(data.loadedAt) : std::nullopt, l));
    return f;
}

// The view is Data whenever a value is held, even while reloading or after a failed reload. It is
// Error only when nothing is held, nothing is loading and an error is present, and Loading
// otherwise.
void ManagerDashboardModel::sync()
{
    if (!m_container)
        return;
    const state::AsyncValue<DashboardData> &value = state::currentValue(*m_container, dashboardProvider);
    const L &l = *m_container->read(lProvider);

    View view;
    QString error;
    ErrorKind::Kind errorKind = ErrorKind::Unknown;
    bool reloading = false;
    if (value.hasValue()) {
        // Data stays on screen while a reload runs and after a reload failed.
        view = Data;
        reloading = value.isLoading;
    } else if (!value.isLoading && value.hasError()) {
        view = Error;
        const ApiError failure = toApiError(value.error, l);
        error = failure.message();
        errorKind = failure.kindValue();
    } else {
        view = Loading;
    }

    if (value.hasValue()) {
        const DashboardData &data = *value.value;
        // Without a date from setToday, the current date is read on every sync.
        const QDate today = m_today.isValid() ? m_today : QDate::currentDate();
        QList<AttentionRow> attention;
        for (const DomainInsight &insight : data.needsAttention(today)) {
            // Only the first three insights of needsAttention are listed.
            if (attention.size() == 3)
                break;
            attention.append(attentionRowOf(insight, l, today));
        }
        QList<DomainCardRow> cards;
        cards.reserve(data.insights.size());
        for (const DomainInsight &insight : data.insights)
            cards.append(domainCardOf(insight, l, today));
        m_attention->setItems(attention);
        m_domains->setItems(cards);
        // The held invoices are replaced only when the first four of the data differ from them in
        // count or in a compared field. E.g. six invoices whose first four match the held rows
        // leave the model untouched.
        if (m_coManager)
            m_invoices->setItems({});
        else if (m_invoices->items().size() != qMin<qsizetype>(4, data.invoices.size())
                 || !std::equal(m_invoices->items().cbegin(), m_invoices->items().cend(), data.invoices.cbegin(),
                                [](const CorvanaInvoice &a, const CorvanaInvoice &b) {
                                    // Invoices carry no comparison; one shown again is the
                                    // same row unless what the row shows changed.
                                    return a.id() == b.id() && a.status() == b.status() && a.total() == b.total()
                                        && a.summary() == b.summary() && a.number() == b.number()
                                        && a.date() == b.date();
                                }))
            m_invoices->setItems(data.invoices.mid(0, 4));
        const Figures figures = figuresOf(data, l);
        if (!(figures == m_f)) {
            m_f = figures;
            emit figuresChanged();
        }
    } else if (view != Data && (m_domains->count() || m_attention->count() || m_invoices->count())) {
        // With nothing to show, the lists and figures are cleared only if something is still held,
        // so a repeated Loading or Error state emits nothing.
        m_attention->setItems({});
        m_domains->setItems({});
        m_invoices->setItems({});
        m_f = Figures{};
        emit figuresChanged();
    }

    // loadChanged fires only when one of the four load fields changed.
    if (view == m_view && error == m_error && errorKind == m_errorKind && reloading == m_reloading)
        return;
    m_view = view;
    m_error = error;
    m_errorKind = errorKind;
    m_reloading = reloading;
    emit loadChanged();
}

QCoro::QmlTask ManagerDashboardModel::refresh()
{
    // The QML form of refreshNow, bound to this object.
    return toQmlTask(refreshNow(), this);
}

namespace {
// With no container it finishes at once; otherwise it waits until the dashboard provider's value
// has settled.
QCoro::Task<void> settledDashboard(QPointer<state::Container> container)
{
    if (container)
        co_await state::settledValue(*container, dashboardProvider);
}
} // namespace

QCoro::Task<ActionResult> ManagerDashboardModel::refreshNow()
{
    // With no container there is nothing to reload, and the result is success.
    if (!m_container)
        co_return ActionResult::success();
    DashboardController::refresh(*m_container);
    // Synced right away so the view shows the reload (reloading or Loading) before any data
    // arrives.
    sync();
    co_return co_await settle(settledDashboard(m_container), m_container->read(lProvider));
}

} // namespace sovra
