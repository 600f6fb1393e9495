// What the manager dashboard shows of the company, gathered in one load: the company's
// domains as the mail service synchronised them, each domain's disk use and hosting
// mailboxes, the hosting account's invoices and balance, the staff and their open tasks.
// Every figure derived from it is a getter here, so that every reader computes it alike.
#pragma once

#include "core/api/models/Records.h"
#include "core/state/Container.h"

#include <QDate>
#include <QDateTime>
#include <QList>

#include <QCoroTask>

#include <optional>

namespace sovra {

/// One company domain with what the hosting provider says of it.
class DomainInsight {
    Q_GADGET
public:
    CompanyDomain domain;
    /// Disk use and suspension; none when not asked or not available.
    std::optional<ServiceUsage> usage;
    /// The hosting service's mailboxes; none when not asked or not available.
    std::optional<QList<CorvanaMailbox>> mailboxes;
    /// Staff entries of this domain.
    qint64 staffCount = 0;

    std::optional<qint64> mailboxCount() const;
    bool mailFull() const;
    std::optional<double> mailRatio() const;
    /// Calendar days from `today` to the local day of `entitledUntil`: 0 on the last day,
    /// negative once it has passed; none without an end date.
    std::optional<qint64> daysLeft(QDate today = QDate::currentDate()) const;
    /// The disk is at least 90 % full.
    bool diskAlmostFull() const;
    /// The domain needs the manager's attention (expiring within 10 days, suspended, its
    /// mailbox limit reached, or its disk almost full).
    bool needsAttention(QDate today = QDate::currentDate()) const;
};

/// The dashboard's figures of one load.
class DashboardData {
    Q_GADGET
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

    QList<CorvanaInvoice> unpaid() const;
    Money unpaidTotal() const;
    qint64 mailboxTotal() const;
    std::optional<qint64> mailboxLimitTotal() const;
    QList<DomainInsight> needsAttention(QDate today = QDate::currentDate()) const;
};

/// The dashboard's data of the current identity; rebuilt on every change of the session
/// key. A load that a later one overtook is dropped.
extern const state::FutureProvider<DashboardData> dashboardProvider;

class DashboardController {
public:
    /// Loads again, keeping the current data beside the loading state (pull-to-refresh,
    /// retry, and after an invoice was paid or cancelled).
    static void refresh(state::Container &container);
    /// One load (see the file's head); fails without a company session.
    static QCoro::Task<DashboardData> load(state::Ref ref);
};

} // namespace sovra

Q_DECLARE_METATYPE(sovra::DomainInsight)
Q_DECLARE_METATYPE(sovra::DashboardData)
