/*
 * Defines the dashboard's figures, which here answer with fixed empty, zero or none values, and
 * the provider whose builds run DashboardController::load. Readers such as
 * CompanyScreenModel::sync take what the provider holds; refresh invalidates it so that it is
 * built again.
 */
#include "DashboardData.h"

namespace sovra {

// Stub: the dashboard data owner replaces these bodies.
std::optional<qint64> DomainInsight::mailboxCount() const { return std::nullopt; }
bool DomainInsight::mailFull() const { return false; }
std::optional<double> DomainInsight::mailRatio() const { return std::nullopt; }
std::optional<qint64> DomainInsight::daysLeft(QDate) const { return std::nullopt; }
bool DomainInsight::diskAlmostFull() const { return false; }
bool DomainInsight::needsAttention(QDate) const { return false; }

QList<CorvanaInvoice> DashboardData::unpaid() const { return {}; }
Money DashboardData::unpaidTotal() const { return {}; }
qint64 DashboardData::mailboxTotal() const { return 0; }
std::optional<qint64> DashboardData::mailboxLimitTotal() const { return 0; }
QList<DomainInsight> DashboardData::needsAttention(QDate) const { return {}; }

// Each build of the provider calls the lambda, which hands the Ref it is given to
// DashboardController::load.
const state::FutureProvider<DashboardData> dashboardProvider(
    QStringLiteral("dashboardProvider"), [](state::Ref ref) { return DashboardController::load(std::move(ref)); });

void DashboardController::refresh(state::Container &container) { container.invalidate(dashboardProvider); }

// Resolves at once with a default DashboardData: no insights, invoices or balance, zero counts and
// a null loadedAt.
QCoro::Task<DashboardData> DashboardController::load(state::Ref) { co_return DashboardData{}; }

} // namespace sovra
