/*
 * Computes the dashboard's figures and runs one dashboard load. DomainInsight's getters derive
 * mailbox, expiry and disk signals from a domain and its optional usage and mailbox list, and
 * DashboardData sums and filters those insights and the invoices. DashboardController::load reads
 * the session, refreshes the company, starts every request before awaiting any, and then builds
 * one insight per listed domain. refresh and reload invalidate and re-read dashboardProvider so
 * that a new load takes the old one's place. A load whose company-session generation changed while
 * it waited invalidates itself and returns empty data.
 */
#include "DashboardData.h"

#include "L.h"
#include "core/api/CorvanaApi.h"
#include "core/api/SovraApi.h"
#include "core/auth/AuthController.h"
#include "core/auth/CompanySessionController.h"
#include "core/auth/SessionProviders.h"
#include "core/errors/ApiError.h"
#include "core/i18n/DateFormat.h"
#include "core/i18n/LocaleProviders.h"
#include "core/state/SettledValue.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>

#include <algorithm>
#include <exception>
#include <vector>

namespace sovra {

namespace {

/// Disk use and mailbox lists are asked for at most this many domains per load.
constexpr qsizetype kHostingDomains = 6;
/// A domain expiring within this many days needs attention.
constexpr qint64 kAttentionDays = 10;

/// The started request's value, or `fallback` when it fails in any way.
template<class T>
QCoro::Task<T> orElse(QCoro::Task<T> task, T fallback)
{
    // Catches everything the awaited request throws, not only ApiError, so one failed part leaves
    // its slot at the fallback instead of ending the whole load.
    try {
        T value = co_await std::move(task);
        co_return value;
    } catch (...) {
        co_return fallback;
    }
}

// An already finished task of the same type as a request, so a part that is not asked for (a
// co-manager's hosting calls, or a domain without a service id) can sit in the same variable or
// vector and be awaited the same way.
template<class T>
QCoro::Task<T> ready(T value)
{
    co_return value;
}

/// A disk-use answer, or the failure it ended with (kept until every request has ended).
struct UsageOutcome {
    std::optional<ServiceUsage> usage;
    std::exception_ptr failure;
};

// Unlike orElse, keeps the exception instead of dropping it, so load can finish awaiting every
// started request before it rethrows.
QCoro::Task<UsageOutcome> captured(QCoro::Task<std::optional<ServiceUsage>> task)
{
    UsageOutcome out;
    try {
        out.usage = co_await std::move(task);
    } catch (...) {
        out.failure = std::current_exception();
    }
    co_return out;
}

/// The balance of the account map: a number by its shortest text, any other value by its
/// text; none when that is no number.
std::optional<Money> balanceOf(const QJsonObject &account)
{
    // Numbers and strings go through Money::fromJson; anything else, including a missing key,
    // falls back to parsing its text.
    const QJsonValue value = account.value(QStringLiteral("balance"));
    if (value.isDouble() || value.isString())
        return Money::fromJson(value);
    return Money::parse(json::valueText(value));
}

} // namespace

// --- DomainInsight ---------------------------------------------------------------------------

std::optional<qint64> DomainInsight::mailboxCount() const
{
    // Without a mailbox list (not asked, or the request failed) the count is unknown rather than
    // zero, so mailFull and mailRatio stay off.
    if (!mailboxes)
        return std::nullopt;
    return qint64(mailboxes->size());
}

bool DomainInsight::mailFull() const
{
    const std::optional<qint64> &limit = domain.emailLimit();
    const std::optional<qint64> count = mailboxCount();
    // A limit of 5 with 5 mailboxes gives true; a limit of 0 is reached by any known count, even
    // an empty list.
    return limit && count && *count >= *limit;
}

std::optional<double> DomainInsight::mailRatio() const
{
    const std::optional<qint64> &limit = domain.emailLimit();
    const std::optional<qint64> count = mailboxCount();
    // A zero or negative limit gives no ratio, which avoids dividing by zero; 7 mailboxes over a
    // limit of 5 gives 1.4, clamped to 1.
    if (!limit || *limit <= 0 || !count)
        return std::nullopt;
    return std::clamp(double(*count) / double(*limit), 0.0, 1.0);
}

std::optional<qint64> DomainInsight::daysLeft(QDate today) const
{
    const std::optional<QDateTime> &until = domain.entitledUntil();
    if (!until || !until->isValid())
        return std::nullopt;
    // The end instant is first turned into its local day, so with today the 3rd and an end on the
    // 13th the result is 10.
    return today.daysTo(localDay(*until));
}

bool DomainInsight::diskAlmostFull() const
{
    if (!usage)
        return false;
    // Without a positive limit the disk is never reported almost full. With a limit of 1000 MB and
    // 900 MB used, 9000 >= 9000 holds, so exactly 90 % counts.
    const std::optional<qint64> &limit = usage->diskLimitMb();
    if (!limit || *limit <= 0)
        return false;
    // used / limit >= 0.9 in whole numbers, so that exactly 90 % counts.
    return usage->diskUsedMb() >= *limit || usage->diskUsedMb() * 10 >= *limit * 9;
}

bool DomainInsight::needsAttention(QDate today) const
{
    const std::optional<qint64> days = daysLeft(today);
    // An expired domain has negative days, so it also passes the 10-day test; any one of the four
    // signals is enough.
    return (days && *days <= kAttentionDays) || (usage && usage->suspended()) || mailFull() || diskAlmostFull();
}

// --- DashboardData ---------------------------------------------------------------------------

QList<CorvanaInvoice> DashboardData::unpaid() const
{
    QList<CorvanaInvoice> out;
    for (const CorvanaInvoice &i : invoices)
        if (i.isUnpaid())
            out << i;
    return out;
}

Money DashboardData::unpaidTotal() const
{
    // Starts from a default Money and adds each unpaid invoice's total; with no unpaid invoices
    // the default value is returned.
    Money sum;
    for (const CorvanaInvoice &i : invoices)
        if (i.isUnpaid())
            sum += i.total();
    return sum;
}

qint64 DashboardData::mailboxTotal() const
{
    qint64 sum = 0;
    // Where the hosting list is unknown, the domain's staff count stands in. For example, one
    // domain with 3 known mailboxes and one with an unknown list and 4 staff give 7.
    for (const DomainInsight &d : insights)
        sum += d.mailboxCount().value_or(d.staffCount);
    return sum;
}

std::optional<qint64> DashboardData::mailboxLimitTotal() const
{
    qint64 sum = 0;
    // One domain without a limit makes the whole total unknown rather than an undercounted sum; an
    // empty list of insights gives 0.
    for (const DomainInsight &d : insights) {
        if (!d.domain.emailLimit())
            return std::nullopt;
        sum += *d.domain.emailLimit();
    }
    return sum;
}

QList<DomainInsight> DashboardData::needsAttention(QDate today) const
{
    QList<DomainInsight> out;
    for (const DomainInsight &d : insights)
        if (d.needsAttention(today))
            out << d;
    return out;
}

// --- the holder ------------------------------------------------------------------------------

const state::FutureProvider<DashboardData> dashboardProvider(
    QStringLiteral("dashboardProvider"), [](state::Ref ref) { return DashboardController::load(std::move(ref)); });

void DashboardController::refresh(state::Container &container)
{
    // Dropping the current build first is what makes the read below start a new load.
    container.invalidate(dashboardProvider);
    // Built at once, so that the holder shows the reload (with the data it had) from now on.
    container.read(dashboardProvider);
}

QCoro::Task<void> DashboardController::reload(state::Container &container)
{
    refresh(container);
    // Waits on the provider rather than on one load's task, so if another refresh overtakes this
    // one, the newest outcome is the one that settles.
    co_await state::settledValue(container, dashboardProvider);
}

QCoro::Task<DashboardData> DashboardController::load(state::Ref ref)
{
    // Watching the session key makes a new identity rebuild this provider; the localised texts are
    // only read, so a change to them does not restart a load.
    ref.watch(sessionKeyProvider);
    const std::shared_ptr<const L> l = ref.read(lProvider);
    try {
        const AuthState started = ref.read(authControllerProvider);
        if (!started.company)
            throw ApiError(ApiErrorKind::unauthorized, l->errSession());
        // The tokens and the co-manager flag are those of the session the load began with.
        const CompanySession session = *started.company;
        const std::shared_ptr<CompanySessionController> companies = ref.read(companySessionProvider);
        // Captured before any await so that current() can tell whether the company session was
        // replaced while answers were pending.
        const quint64 generation = companies->generation();
        // Another identity rebuilds this holder, which ends this build; a company session
        // replaced or ended under the same key is found by its generation.
        const auto current = [ref, companies, generation]() {
            // A rebuilt holder (no longer mounted) and a newer session generation both make this
            // load stale.
            return ref.mounted() && companies->generation() == generation;
        };
        const auto dropped = [ref]() {
            // A load for the current company session takes this one's place.
            ref.invalidateSelf();
            return DashboardData{};
        };

        // The session refresh runs first and alone, and is not turned into an empty value, so a
        // failure there ends the load.
        co_await companies->refreshCompany(true);
        if (!current())
            co_return dropped();

        QList<CompanyDomain> domains;
        // Domains come from the session as it is after the refresh, while the tokens stay those of
        // the session the load began with; pending orders are left out.
        if (const std::optional<CompanySession> &now = ref.read(authControllerProvider).company) {
            for (const CompanyDomain &d : now->domains())
                if (!d.isPendingOrder())
                    domains << d;
        }
        // Only a manager who is not a co-manager asks the hosting API; for a co-manager every
        // hosting part is an empty, already finished task.
        const bool provider = !session.coManager();
        const std::shared_ptr<CorvanaApi> hosting = ref.read(corvanaApiProvider);
        const std::shared_ptr<SovraApi> mail = apiWithToken(ref.container(), session.token());
        const QString jwt = session.jwt();

        // Every request starts here, before any is awaited.
        QCoro::Task<QJsonObject> account =
            provider ? orElse(hosting->me(jwt), QJsonObject{}) : ready(QJsonObject{});
        QCoro::Task<QList<CorvanaInvoice>> invoices =
            provider ? orElse(hosting->invoices(jwt), QList<CorvanaInvoice>{}) : ready(QList<CorvanaInvoice>{});
        QCoro::Task<QList<StaffMember>> staff = orElse(mail->staff(), QList<StaffMember>{});
        QCoro::Task<QList<TodoItem>> tasks = orElse(mail->todos(), QList<TodoItem>{});
        std::vector<QCoro::Task<UsageOutcome>> usages;
        std::vector<QCoro::Task<std::optional<QList<CorvanaMailbox>>>> boxes;
        // Only the first six listed domains get disk-use and mailbox requests; with 9 domains,
        // indexes 6 to 8 get neither and their insights leave both empty.
        const qsizetype asked = std::min(domains.size(), kHostingDomains);
        for (qsizetype i = 0; i < asked; ++i) {
            const std::optional<qint64> &service = domains[i].corvanaServiceId();
            if (provider && service) {
                usages.push_back(captured(hosting->usage(jwt, *service)));
                // The lambda widens the mailbox list into an optional, so a failed request yields
                // none, which means unknown, while a successful empty list stays a known count of
                // 0.
                boxes.push_back(orElse([](QCoro::Task<QList<CorvanaMailbox>> t) -> QCoro::Task<std::optional<QList<CorvanaMailbox>>> {
                    co_return co_await std::move(t);
                }(hosting->mailboxes(jwt, *service)), std::optional<QList<CorvanaMailbox>>{}));
            } else {
                usages.push_back(ready(UsageOutcome{}));
                boxes.push_back(ready(std::optional<QList<CorvanaMailbox>>{}));
            }
        }

        const QJsonObject accountMap = co_await std::move(account);
        const QList<CorvanaInvoice> invoiceList = co_await std::move(invoices);
        const QList<StaffMember> staffList = co_await std::move(staff);
        const QList<TodoItem> taskList = co_await std::move(tasks);
        std::vector<UsageOutcome> usageList;
        for (auto &u : usages)
            usageList.push_back(co_await std::move(u));
        std::vector<std::optional<QList<CorvanaMailbox>>> boxLists;
        for (auto &b : boxes)
            boxLists.push_back(co_await std::move(b));
        // Checked after every answer has arrived and before any disk-use failure is rethrown, so a
        // stale load is dropped quietly rather than reported.
        if (!current())
            co_return dropped();
        // A disk-use answer that could not be read (not a refusal) ends the load.
        for (const UsageOutcome &u : usageList)
            if (u.failure)
                std::rethrow_exception(u.failure);

        // Counts staff entries per domain name; a domain with no entry falls back to the session's
        // own staff count for it.
        QHash<QString, qint64> staffByDomain;
        for (const StaffMember &m : staffList)
            ++staffByDomain[m.domain()];

        DashboardData data;
        for (qsizetype i = 0; i < domains.size(); ++i) {
            DomainInsight insight;
            insight.domain = domains[i];
            // These index guards cover the domains past the six that were asked, which have no
            // usage or mailbox entry.
            if (size_t(i) < usageList.size())
                insight.usage = usageList[size_t(i)].usage;
            if (size_t(i) < boxLists.size())
                insight.mailboxes = boxLists[size_t(i)];
            const auto counted = staffByDomain.constFind(domains[i].domain());
            insight.staffCount = counted != staffByDomain.constEnd() ? *counted : domains[i].staffCount();
            data.insights << insight;
        }
        data.invoices = invoiceList;
        data.balance = balanceOf(accountMap);
        data.staffCount = staffList.size();
        // An open task is one without a done time.
        data.openTasks = std::count_if(taskList.begin(), taskList.end(), [](const TodoItem &t) { return !t.doneAt(); });
        data.loadedAt = QDateTime::currentDateTime();
        co_return data;
    } catch (const ApiError &) {
        throw;
    } catch (...) {
        throw toApiError(std::current_exception(), *l);
    }
}

QString firstListedDomain(const std::optional<CompanySession> &company)
{
    if (company)
        for (const CompanyDomain &d : company->domains())
            if (!d.isPendingOrder())
                return d.domain();
    return {};
}

} // namespace sovra
