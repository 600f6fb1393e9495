/*
 * Turns one CompanyAnalytics report into everything the analytics screen binds to, and keeps the
 * view model's domain, period and load state. The free functions build the tiles, person rows and
 * both charts' data; show() calls them, stores the results and emits reportChanged. Session
 * changes run onSession, which refreshes the domain list and may pick the first domain; language
 * changes re-run show(). Nothing loads before start(): until then setDomain only records a name.
 * Afterwards chooseDomain, chooseDays, refresh and retry call loadNow, whose answer lands only if
 * no later load began and the identity, domain and days are unchanged.
 */
#include "AnalyticsModel.h"

#include "AnalyticsFigures.h"

#include "L.h"
#include "core/api/SovraApi.h"
#include "core/auth/AuthController.h"
#include "core/auth/CompanySessionController.h"
#include "core/auth/SessionProviders.h"
#include "core/i18n/DateFormat.h"
#include "core/i18n/LocaleProviders.h"

namespace sovra {

namespace {

const QString kDot = QStringLiteral(" · ");
const QString kNone = QStringLiteral("—");

/// Awaits `task` and keeps its value in `out`, so that `settle` can judge the outcome.
template<class T>
QCoro::Task<void> into(QCoro::Task<T> task, T *out)
{
    *out = co_await std::move(task);
}

QString inOutText(const InOut &v)
{
    return QString::number(v.received()) + QStringLiteral(" / ") + QString::number(v.sent());
}

/// A series day as "MMMd": the calendar date the service named, whatever the local zone.
QString dayLabel(const QDateTime &date, const QString &language)
{
    // The date part is read in the value's own time spec, rebuilt at noon UTC and formatted in
    // UTC, so no zone can move the label to a neighbouring day.
    const QDateTime noon(date.date(), QTime(12, 0), QTimeZone::utc());
    return formatDateSkeleton(noon, QStringLiteral("MMMd"), language, QTimeZone::utc());
}

} // namespace

// ---- figures -------------------------------------------------------------------------------

QList<KpiFigure> kpiFigures(const CompanyAnalytics &r, const L &l)
{
    const QString blank = QStringLiteral(" ");
    const std::optional<InOut> &y = r.yesterday();
    // E.g. 100 received over 7 days gives 14 a day; a report with no days gets a blank note.
    const auto perDay = [&](qint64 count) {
        const std::optional<qint64> a = analytics::dailyAverage(count, r.days());
        return a ? l.statsPerDay(*a) : blank;
    };
    // Only the received-today tile carries the accent. Yesterday's received or sent count is
    // passed only when the report has yesterday; otherwise the note falls back to blank.
    return {
        {l.statsReceivedToday(), analytics::groupedNumber(r.today().received(), l),
         analytics::comparisonNote(r.today().received(), y ? std::optional(y->received()) : std::nullopt, l)
             .value_or(blank),
         true},
        {l.statsSentToday(), analytics::groupedNumber(r.today().sent(), l),
         analytics::comparisonNote(r.today().sent(), y ? std::optional(y->sent()) : std::nullopt, l).value_or(blank),
         false},
        {l.statsReceivedIn(r.days()), analytics::groupedNumber(r.period().received(), l), perDay(r.period().received()),
         false},
        {l.statsSentIn(r.days()), analytics::groupedNumber(r.period().sent(), l), perDay(r.period().sent()), false},
        {l.statsUnread(), analytics::groupedNumber(r.unread(), l), l.statsUnreadNote(), false},
    };
}

AnalyticsMemberRow memberRowOf(const MemberStats &m, qint64 days, const L &l)
{
    AnalyticsMemberRow row;
    row.email = m.email();
    const QString name = m.name().value_or(QString()).trimmed();
    const qsizetype at = m.email().indexOf(u'@');
    row.label = !name.isEmpty() ? name : at < 0 ? m.email() : m.email().left(at);
    row.counted = m.counted();
    const QString &status = m.status();
    // Statuses are matched exactly; any other status, "ok" included, shows the address, with the
    // position when there is one.
    if (status == u"not_in_sovra") {
        row.line = l.statsNotInSovra();
    } else if (status == u"auth_failed") {
        row.line = l.statsAuthFailed();
    } else if (status == u"unavailable") {
        row.line = l.statsUnavailable();
    } else {
        const QString position = m.position().value_or(QString()).trimmed();
        row.line = position.isEmpty() ? m.email() : m.email() + kDot + position;
    }
    // These defaults stay on an uncounted row: its counts remain 0, and its unread and
    // last-activity cells show the dash.
    row.unread = kNone;
    row.lastActivity = kNone;
    row.periodNote = l.statsDays(days);
    if (!row.counted)
        return row;
    row.todayReceived = m.today().received();
    row.todaySent = m.today().sent();
    row.periodReceived = m.period().received();
    row.periodSent = m.period().sent();
    // A counted mailbox without an unread count keeps the dash.
    if (m.unread())
        row.unread = QString::number(*m.unread());
    if (const std::optional<QDateTime> &last = m.lastActivity()) {
        const QString lang = l.localeName();
        row.lastActivity = formatDateSkeleton(*last, QStringLiteral("MMMd"), lang) + u' '
            + formatDateSkeleton(*last, QStringLiteral("Hm"), lang);
    }
    return row;
}

MailBarChartData dayChartOf(const CompanyAnalytics &r, const L &l)
{
    MailBarChartData d;
    const QString lang = l.localeName();
    QList<qint64> received, sent;
    received.reserve(r.series().size());
    sent.reserve(r.series().size());
    d.labels.reserve(r.series().size());
    // Labels are built in the same order as the bars, so dayTip can read both by one index.
    for (const SeriesPoint &p : r.series()) {
        received << p.received();
        sent << p.sent();
        d.labels << dayLabel(p.date(), lang);
    }
    // Received comes first and sent second, so the chart's colours apply in that order.
    d.series = {received, sent};
    return d;
}

MailBarChartData hourChartOf(const CompanyAnalytics &r, const QDateTime &now)
{
    const QDateTime local = now.toLocalTime();
    // A report made on an earlier day covers a day that has ended: every hour is past.
    const std::optional<QDateTime> &made = r.generatedAt();
    // A report without generatedAt counts as made today.
    const bool earlierDay = made && made->toLocalTime().date() < local.date();
    // E.g. at 14:30 local on the report's day, hours 0 to 14 get a bar: 15 of 24.
    const qsizetype shown = earlierDay ? r.hours().size() : std::min<qsizetype>(r.hours().size(), local.time().hour() + 1);
    QList<qint64> totals;
    totals.reserve(shown);
    for (qsizetype h = 0; h < shown; ++h)
        totals << r.hours()[h].received() + r.hours()[h].sent();
    MailBarChartData d;
    d.series = {totals};
    // slotCount keeps the full number of hours while the totals may be fewer, so slots are laid
    // out for hours that have no bar yet.
    d.slotCount = int(r.hours().size());
    return d;
}

// ---- the view model ------------------------------------------------------------------------

AnalyticsModel::AnalyticsModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container),
      m_members(new KeyedListModel<AnalyticsMemberRow>([](const AnalyticsMemberRow &r) { return r.email.toLower(); },
                                                       this))
{
    // Session changes recheck the domains, and language changes redo every text. The direct calls
    // after them fill both before any change arrives.
    follow(authControllerProvider, [this] { onSession(); });
    follow(lProvider, [this] { show(); });
    onSession();
    show();
}

std::shared_ptr<const L> AnalyticsModel::texts() const
{
    return m_container->read(lProvider);
}

KeyedListModelBase *AnalyticsModel::members() const
{
    return m_members;
}

const QList<AnalyticsMemberRow> &AnalyticsModel::memberRows() const
{
    return m_members->items();
}

AnalyticsModel::View AnalyticsModel::view() const
{
    // A report outranks a failure, so a failed reload keeps the old figures on screen. NoDomain
    // needs start() to have run; before it, the view waits.
    if (m_report)
        return Shown;
    if (m_error)
        return Failed;
    if (m_started && m_domain.isEmpty() && m_domains.isEmpty())
        return NoDomain;
    return Waiting;
}

AnalyticsModel::Stamp AnalyticsModel::stamp() const { return CompanyStamp::of(m_container); }

void AnalyticsModel::setDomain(const QString &domain)
{
    // After start, a new domain goes through chooseDomain, which clears the report and loads.
    // Before start, the trimmed name is only recorded.
    if (m_started) {
        chooseDomain(domain);
        return;
    }
    const QString d = domain.trimmed();
    if (d == m_domain)
        return;
    m_domain = d;
    emit domainChanged();
}

void AnalyticsModel::onSession()
{
    // m_container is a QPointer and may be gone.
    if (!m_container)
        return;
    const AuthState &auth = m_container->read(authControllerProvider);
    QStringList domains;
    if (auth.company)
        for (const CompanyDomain &d : auth.company->domains())
            domains << d.domain();
    if (domains != m_domains) {
        m_domains = domains;
        emit domainsChanged();
    }
    // Before start, or once a domain is chosen, only the view is re-read, since a change of
    // domains can turn it to or from NoDomain.
    if (!m_started || !m_domain.isEmpty()) {
        emit reportChanged();
        return;
    }
    // Without a domain yet: the company's first, as soon as it has one.
    if (!m_domains.isEmpty()) {
        m_domain = m_domains.first();
        emit domainChanged();
        emit reportChanged();
        loadNow(false); // runs on by itself
        return;
    }
    emit reportChanged();
}

void AnalyticsModel::start()
{
    if (m_started)
        return;
    m_started = true;
    // A domain named through setDomain before start wins over the company's first.
    if (m_domain.isEmpty() && !m_domains.isEmpty()) {
        m_domain = m_domains.first();
        emit domainChanged();
    }
    emit reportChanged();
    loadNow(false); // runs on by itself
}

void AnalyticsModel::chooseDomain(const QString &domain)
{
    const QString d = domain.trimmed();
    if (d.isEmpty() || d == m_domain)
        return;
    m_domain = d;
    emit domainChanged();
    // The old domain's report is dropped, and show() blanks the figures to the first-load note, so
    // nothing of it shows under the new name.
    m_report.reset();
    show();
    if (m_started)
        loadNow(false);
}

void AnalyticsModel::chooseDays(int days)
{
    // Non-positive or unchanged periods are ignored; the shown report stays until the new one
    // lands.
    if (days <= 0 || days == m_days)
        return;
    m_days = days;
    emit daysChanged();
    if (m_started)
        loadNow(false);
}

QCoro::QmlTask AnalyticsModel::refresh()
{
    // fresh asks the service to count anew; retry only repeats the request.
    return toQmlTask(loadNow(true), this);
}

QCoro::QmlTask AnalyticsModel::retry()
{
    return toQmlTask(loadNow(false), this);
}

QCoro::Task<ActionResult> AnalyticsModel::loadNow(bool fresh)
{
    if (!m_container)
        co_return ActionResult::success();
    const std::optional<CompanySession> &company = m_container->read(authControllerProvider).company;
    // Nothing is requested, and loading is left as it was.
    if (!company || m_domain.isEmpty())
        co_return ActionResult::success();
    // Everything the answer is checked against is copied before the suspension. After it, the
    // model is reached only through self, which is null once the model is destroyed.
    QPointer<AnalyticsModel> self(this);
    // Each call takes a new number, so any earlier load still in flight is superseded.
    const quint64 seq = ++m_loadSeq;
    const Stamp at = stamp();
    const QString domain = m_domain;
    const int days = m_days;
    const std::shared_ptr<const L> l = texts();
    const std::shared_ptr<SovraApi> api = apiWithToken(*m_container, company->token());
    if (!m_loading) {
        m_loading = true;
        emit loadingChanged();
    }
    // Clearing the error first moves a Failed view back to Waiting while the request runs.
    if (m_error) {
        m_error.reset();
        emit errorChanged();
        emit reportChanged();
    }
    CompanyAnalytics answer;
    // answer is read only when result.ok.
    const ActionResult result = co_await settle(into(api->companyAnalytics(days, domain, fresh), &answer), l);
    // A later load owns the state; the view model may be gone.
    if (!self || seq != self->m_loadSeq)
        co_return result;
    // Only the newest load clears loading, so a superseded answer leaves the flag on for the load
    // that replaced it.
    self->m_loading = false;
    emit self->loadingChanged();
    // Another identity took over meanwhile: the answer is not this screen's any more.
    if (self->stamp() != at || self->m_domain != domain || self->m_days != days)
        co_return result;
    // On failure the previous report, if any, stays, and only the error is set.
    if (result.ok) {
        self->m_report = std::move(answer);
        self->show();
    } else {
        self->m_error = result.error;
        emit self->errorChanged();
        emit self->reportChanged();
    }
    co_return result;
}

void AnalyticsModel::show()
{
    if (!m_container)
        return;
    const std::shared_ptr<const L> l = texts();
    // Without a report, every derived field is emptied and the coverage line shows the first-load
    // note.
    if (!m_report) {
        m_coverage = l->statsFirstLoad();
        m_missing.clear();
        m_kpis.clear();
        m_dayChart = {};
        m_hourChart = {};
        m_busiest.clear();
        m_periodNote.clear();
        m_members->setItems({});
        emit reportChanged();
        return;
    }
    const CompanyAnalytics &r = *m_report;
    m_coverage = l->statsCoverage(r.counted(), r.total());
    if (const std::optional<QDateTime> &at = r.generatedAt())
        m_coverage += kDot + l->statsAsOf(formatDateSkeleton(*at, QStringLiteral("Hm"), l->localeName()));
    // E.g. total 5 and counted 3 give a warning for 2; a total of 0 gives none.
    m_missing = r.total() != 0 && r.counted() < r.total() ? l->statsMissing(r.total() - r.counted()) : QString();
    m_kpis = kpiFigures(r, *l);
    m_dayChart = dayChartOf(r, *l);
    // The cut-off hour is read from the clock each time show() runs.
    m_hourChart = hourChartOf(r, QDateTime::currentDateTime());
    m_busiest = analytics::busiestNote(r.hours(), *l);
    m_periodNote = l->statsDays(r.days());
    QList<AnalyticsMemberRow> rows;
    rows.reserve(r.members().size());
    for (const MemberStats &m : r.members())
        rows << memberRowOf(m, r.days(), *l);
    m_members->setItems(rows);
    emit reportChanged();
}

QString AnalyticsModel::dayTip(int index) const
{
    // The labels are checked too, since they come from the last show() rather than from the report
    // itself.
    if (!m_report || index < 0 || index >= m_report->series().size() || index >= m_dayChart.labels.size())
        return {};
    return m_dayChart.labels[index] + QStringLiteral(": ") + inOutText(m_report->series()[index].counts());
}

QString AnalyticsModel::hourTip(int index) const
{
    if (!m_report || index < 0 || index >= m_report->hours().size())
        return {};
    // The index is the hour: slot 9 gives "09:00 — " followed by that hour's received / sent.
    return analytics::hourText(index) + QStringLiteral(" — ") + inOutText(m_report->hours()[index]);
}

} // namespace sovra
