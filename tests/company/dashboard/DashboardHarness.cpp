/*
 * Provides the dashboard's test bed. Each start() builds a new application with an in-memory
 * keychain and preferences, in which `dashboardProvider` is replaced by load(). load() answers
 * with made data, or throws, according to the outcome set by answer(). The server listens on
 * loopback for the harness's whole life, while the application's container is rebuilt and
 * installed as the global one on each run. reload() invalidates the provider so the container
 * calls load() again.
 */
#include "DashboardHarness.h"

#include "core/storage/PreferencesStore.h"

#include <QCoroSignal>
#include <QCoroTimer>

#include <stdexcept>

namespace dashtest {

using namespace sovra;

DashboardHarness::DashboardHarness()
{
    m_server.listenLoopback(0);
    fresh();
}

void DashboardHarness::fresh()
{
    // The global pointer is cleared only while it points at this run's container, so it never
    // refers to a destroyed one.
    if (m_app && state::Container::app() == &m_app->c)
        state::Container::setApp(nullptr);
    m_app.reset();
    m_keychain = std::make_shared<MemoryProtectedStore>();
    m_loads = 0;
    m_app = std::make_unique<authtest::App>(m_server, m_keychain, [this](state::Container &c) {
        c.overrideWithValue(preferencesStoreProvider,
                            std::shared_ptr<PreferencesStore>(std::make_shared<MemoryPreferencesStore>()));
        c.overrideWith(dashboardProvider, [this](state::Ref) { return load(); });
    });
    state::Container::setApp(&m_app->c);
    if (!m_app->restored())
        qWarning("the session was not restored");
}

DashboardHarness::~DashboardHarness()
{
    if (state::Container::app() == &m_app->c)
        state::Container::setApp(nullptr);
}

QCoro::Task<DashboardData> DashboardHarness::load()
{
    ++m_loads;
    // The outcome is read before waiting, so an answer() given while a load is held only affects
    // later loads.
    const Outcome outcome = m_outcome;
    if (m_hold)
        co_await qCoro(this, &DashboardHarness::released);
    else // an answer never comes within the call that asked, as a service's does not
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    switch (outcome) {
    case Full: co_return madeDashboard(m_today);
    case CoManager: co_return coManagerDashboard(m_today);
    case Empty: co_return emptyDashboard(m_today);
    case ApiFailure: throw ApiError(ApiErrorKind::network, QStringLiteral("No connection to the service."));
    case OtherFailure: throw std::runtime_error("not an ApiError");
    }
    co_return DashboardData{};
}

bool DashboardHarness::start(const QString &who)
{
    // A run of its own, so that nothing of the previous dashboard is held.
    fresh();
    auto auth = m_app->auth();
    try {
        if (who == u"manager"
            && !authtest::await(m_app->company()->loginWithCorvana(authtest::kNurlan, QStringLiteral("corvana-demo-1"))))
            return false;
        if (who == u"comanager")
            m_app->signIn(authtest::kRashad);
    } catch (...) {
        return false;
    }
    m_app->c.flush();
    // It succeeds only when a company session exists exactly for "manager" and "comanager".
    return m_app->s().company.has_value() == (who != u"none");
}

void DashboardHarness::answer(Outcome outcome, bool hold)
{
    m_outcome = outcome;
    m_hold = hold;
}

void DashboardHarness::release()
{
    m_hold = false;
    emit released();
}

void DashboardHarness::reload()
{
    m_app->c.invalidate(dashboardProvider);
}

} // namespace dashtest
