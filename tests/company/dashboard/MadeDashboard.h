// A company's dashboard data made up for tests, screenshots and the benchmark: domains in
// every state the dashboard tells apart, eight invoices and a balance, dated from `today`.
#pragma once

#include "features/company/dashboard/DashboardData.h"

#include <QDateTime>
#include <QTime>

namespace dashtest {

using namespace sovra;

inline QDateTime dayAt(QDate today, int days)
{
    return QDateTime(today.addDays(days), QTime(18, 0));
}

inline DomainInsight insight(const QString &name, std::optional<int> days, std::optional<qint64> limit,
                             std::optional<int> mailboxes, std::optional<ServiceUsage> usage, QDate today,
                             bool linked = true, const QString &plan = QStringLiteral("Biznes"))
{
    CompanyDomain::Fields f;
    f.domain = name;
    f.plan = plan.isEmpty() ? std::nullopt : std::optional(plan);
    if (days)
        f.entitledUntil = dayAt(today, *days);
    if (linked)
        f.corvanaServiceId = 100 + name.size();
    f.corvanaStatus = linked ? std::optional(QStringLiteral("active")) : std::nullopt;
    f.emailLimit = limit;
    f.staffCount = 3;
    DomainInsight i;
    i.domain = CompanyDomain(f);
    i.usage = usage;
    if (mailboxes)
        i.mailboxes = QList<CorvanaMailbox>(*mailboxes);
    i.staffCount = 3;
    return i;
}

inline ServiceUsage usage(qint64 used, std::optional<qint64> limit, bool suspended = false)
{
    return ServiceUsage({used, limit, suspended});
}

inline CorvanaInvoice invoice(qint64 id, const QString &status, const char *total, const QString &summary,
                              QDate today, int daysAgo)
{
    CorvanaInvoice::Fields f;
    f.id = id;
    f.status = status;
    f.total = *Money::parse(QString::fromLatin1(total));
    f.number = QStringLiteral("INV-%1").arg(2400 + id);
    f.date = dayAt(today, -daysAgo);
    if (!summary.isEmpty())
        f.summary = summary;
    f.domain = QStringLiteral("nurlan-tikinti.az");
    return CorvanaInvoice(f);
}

/// Six domains, `attention` of them (3 or 4) needing attention, eight invoices (two unpaid),
/// a balance of 12.50.
inline DashboardData madeDashboard(QDate today, int attention = 4)
{
    DashboardData d;
    d.insights = {
        // Five days left with its mailbox limit reached: the days are the reason.
        insight(QStringLiteral("nurlan-tikinti.az"), 5, 10, 10, usage(1536, 10240), today),
        insight(QStringLiteral("nt-layihe.az"), 40, 5, 3, usage(700, 5120, true), today),
        // Disk almost full, nothing else.
        insight(QStringLiteral("memar-demo.az"), 200, std::nullopt, 4, usage(9400, 10240), today,
                true, QStringLiteral("Pro")),
        attention >= 4 ? insight(QStringLiteral("tikinti-arxiv.az"), -3, 5, 1, usage(512, 2048), today)
                       : insight(QStringLiteral("tikinti-arxiv.az"), 90, 5, 1, usage(512, 2048), today),
        // Not linked to hosting: no usage, no mailboxes, no taps.
        insight(QStringLiteral("nurlan-group.az"), std::nullopt, std::nullopt, std::nullopt, std::nullopt, today,
                false, QString()),
        insight(QStringLiteral("ofis-demo.az"), 30, 10, 2, usage(512, 2048), today),
    };
    d.invoices = {
        invoice(1, QStringLiteral("unpaid"), "4.90", QStringLiteral("Biznes paketi — dekabr"), today, 2),
        invoice(2, QStringLiteral("paid"), "40", QStringLiteral("Pro paketi"), today, 20),
        invoice(3, QStringLiteral("unpaid"), "0.70", QString(), today, 25),
        invoice(4, QStringLiteral("refunded"), "12.5", QStringLiteral("Domen qeydiyyatı"), today, 40),
        invoice(5, QStringLiteral("cancelled"), "9.999", QStringLiteral("Əlavə disk"), today, 50),
        invoice(6, QStringLiteral("paid"), "1.005", QStringLiteral("SSL"), today, 60),
        invoice(7, QStringLiteral("paid"), "99", QStringLiteral("Biznes paketi — illik"), today, 300),
        invoice(8, QStringLiteral("paid"), "4.90", QStringLiteral("Biznes paketi — noyabr"), today, 32),
    };
    d.balance = Money::parse(u"12.50");
    d.staffCount = 14;
    d.openTasks = 7;
    d.loadedAt = QDateTime(today, QTime(9, 41));
    return d;
}

/// Two domains as a co-manager sees them: nothing from the hosting provider.
inline DashboardData coManagerDashboard(QDate today)
{
    DashboardData d;
    d.insights = {
        insight(QStringLiteral("nurlan-tikinti.az"), 60, 10, std::nullopt, std::nullopt, today),
        insight(QStringLiteral("nt-layihe.az"), 120, 5, std::nullopt, std::nullopt, today),
    };
    d.staffCount = 9;
    d.openTasks = 0;
    d.loadedAt = QDateTime(today, QTime(9, 41));
    return d;
}

/// A company without domains.
inline DashboardData emptyDashboard(QDate today)
{
    DashboardData d;
    d.staffCount = 1;
    d.openTasks = 2;
    d.loadedAt = QDateTime(today, QTime(9, 41));
    return d;
}

} // namespace dashtest
