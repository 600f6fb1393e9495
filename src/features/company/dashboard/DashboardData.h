// What the manager dashboard shows of the company, gathered in one load: the company's
// domains as the mail service synchronised them, each domain's disk use and hosting
// mailboxes, the hosting account's invoices and balance, the staff and their open tasks.
// Every figure derived from it is a getter here, so that every reader computes it alike.
//
// One load: the company session's domains are refreshed first and alone (with sync); then
// the account, the invoices, the staff, the tasks and, for the first six domains that are
// not pending orders, the disk use and the hosting mailboxes are all asked for at once
// (at most 16 requests, none to the hosting API for a co-manager). A part that fails is
// left empty; only a missing company session or a failure that the session refresh or a
// disk-use request cannot turn into an empty value ends the load. The tokens are those of
// the company session at the start of the load.
#pragma once

#include "core/api/models/Records.h"
#include "core/state/Container.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QVariant>
#include <QVariantList>

#include <QCoroTask>

#include <optional>

namespace sovra {

/// One company domain with what the hosting provider says of it.
class DomainInsight {
    Q_GADGET
    Q_PROPERTY(sovra::CompanyDomain domain MEMBER domain CONSTANT)
    /// A ServiceUsage, or undefined.
    Q_PROPERTY(QVariant usage READ qmlUsage CONSTANT)
    /// The number of hosting mailboxes, or undefined.
    Q_PROPERTY(QVariant mailboxCount READ qmlMailboxCount CONSTANT)
    Q_PROPERTY(qint64 staffCount MEMBER staffCount CONSTANT)
    Q_PROPERTY(bool mailFull READ mailFull CONSTANT)
    /// A number from 0 to 1, or undefined.
    Q_PROPERTY(QVariant mailRatio READ qmlMailRatio CONSTANT)
    /// Days left as of today, or undefined.
    Q_PROPERTY(QVariant daysLeft READ qmlDaysLeft CONSTANT)
    Q_PROPERTY(bool diskAlmostFull READ diskAlmostFull CONSTANT)
public:
    CompanyDomain domain;
    /// Disk use and suspension; none when not asked or not available.
    std::optional<ServiceUsage> usage;
    /// The hosting service's mailboxes; none when not asked or not available.
    std::optional<QList<CorvanaMailbox>> mailboxes;
    /// Staff entries of this domain.
    qint64 staffCount = 0;

    std::optional<qint64> mailboxCount() const;
    /// The domain's mailbox limit is known and reached (a limit of 0 with a known empty list
    /// is reached).
    bool mailFull() const;
    /// Mailboxes over the limit, clamped to 0..1; none without a positive limit or a count.
    std::optional<double> mailRatio() const;
    /// Calendar days from `today` to the local day of `entitledUntil`: 0 on the last day,
    /// negative once it has passed; none without an end date. Counted in calendar days, so
    /// a change of daylight-saving time in between changes nothing.
    std::optional<qint64> daysLeft(QDate today = QDate::currentDate()) const;
    /// The disk is at least 90 % full.
    bool diskAlmostFull() const;
    /// The domain needs the manager's attention (expiring within 10 days or expired,
    /// suspended, its mailbox limit reached, or its disk almost full).
    bool needsAttention(QDate today = QDate::currentDate()) const;

private:
    QVariant qmlUsage() const { return toVariant(usage); }
    QVariant qmlMailboxCount() const { return toVariant(mailboxCount()); }
    QVariant qmlMailRatio() const { return toVariant(mailRatio()); }
    QVariant qmlDaysLeft() const { return toVariant(daysLeft()); }
};

/// The dashboard's figures of one load.
class DashboardData {
    Q_GADGET
    Q_PROPERTY(QVariantList insights READ qmlInsights CONSTANT)
    Q_PROPERTY(QVariantList invoices READ qmlInvoices CONSTANT)
    /// A Money, or undefined.
    Q_PROPERTY(QVariant balance READ qmlBalance CONSTANT)
    Q_PROPERTY(qint64 staffCount MEMBER staffCount CONSTANT)
    Q_PROPERTY(qint64 openTasks MEMBER openTasks CONSTANT)
    Q_PROPERTY(QDateTime loadedAt MEMBER loadedAt CONSTANT)
    Q_PROPERTY(QVariantList unpaid READ qmlUnpaid CONSTANT)
    Q_PROPERTY(sovra::Money unpaidTotal READ unpaidTotal CONSTANT)
    Q_PROPERTY(qint64 mailboxTotal READ mailboxTotal CONSTANT)
    /// A number, or undefined.
    Q_PROPERTY(QVariant mailboxLimitTotal READ qmlMailboxLimitTotal CONSTANT)
    /// The insights that need attention as of today, in order (all of them).
    Q_PROPERTY(QVariantList needsAttention READ qmlNeedsAttention CONSTANT)
public:
    /// One entry per domain that is not a pending order, in the session's order.
    QList<DomainInsight> insights;
    /// The hosting account's invoices in the provider's order (none for a co-manager).
    QList<CorvanaInvoice> invoices;
    /// The hosting account's balance, when the provider gave one.
    std::optional<Money> balance;
    qint64 staffCount = 0;
    qint64 openTasks = 0;
    QDateTime loadedAt;

    /// The unpaid invoices ("unpaid", exactly), in list order.
    QList<CorvanaInvoice> unpaid() const;
    /// Their totals summed exactly.
    Money unpaidTotal() const;
    /// Each insight's mailbox count, or its staff count where the count is unknown.
    qint64 mailboxTotal() const;
    /// The domains' mailbox limits summed; none as soon as one domain has none; 0 for no
    /// domains.
    std::optional<qint64> mailboxLimitTotal() const;
    QList<DomainInsight> needsAttention(QDate today = QDate::currentDate()) const;

private:
    QVariantList qmlInsights() const { return toVariantList(insights); }
    QVariantList qmlInvoices() const { return toVariantList(invoices); }
    QVariant qmlBalance() const { return toVariant(balance); }
    QVariantList qmlUnpaid() const { return toVariantList(unpaid()); }
    QVariant qmlMailboxLimitTotal() const { return toVariant(mailboxLimitTotal()); }
    QVariantList qmlNeedsAttention() const { return toVariantList(needsAttention()); }
};

/// The dashboard's data of the current identity; rebuilt (with a new load) on every change
/// of the session key, and kept while no view watches it. Only the newest load lands: a
/// load that a refresh or a change of identity overtook, or that finds the company session
/// replaced or ended when its answers arrive, is dropped. Its failure is always an ApiError
/// (the load's own, or kind unknown with the unexpected-answer text).
extern const state::FutureProvider<DashboardData> dashboardProvider;

/// The domain a company page shows when none was chosen: the first of the session's
/// domains that is not a pending order (the dashboard's first insight); "" when none.
QString firstListedDomain(const std::optional<CompanySession> &company);

class DashboardController {
public:
    /// Loads again, keeping the current data beside the loading state (pull-to-refresh,
    /// retry, and after an invoice was paid or cancelled). The holder is loading when this
    /// returns; its listeners hear of the outcome. A load under way is dropped.
    static void refresh(state::Container &container);
    /// `refresh`, then waits until the holder has settled: the newest load's failure is
    /// rethrown (an ApiError).
    static QCoro::Task<void> reload(state::Container &container);
    /// One load (see the file's head); fails without a company session.
    static QCoro::Task<DashboardData> load(state::Ref ref);
};

} // namespace sovra

Q_DECLARE_METATYPE(sovra::DomainInsight)
Q_DECLARE_METATYPE(sovra::DashboardData)
