// The dashboard's test bed: the stand-in services for the sessions, and the application's
// container with `dashboardProvider` replaced by made data whose loads the test holds,
// releases or fails. QML reaches it as `Dash`.
#pragma once

#include "AuthFixture.h"
#include "MadeDashboard.h"

#include <QObject>

#include <memory>

namespace dashtest {

class DashboardHarness : public QObject {
    Q_OBJECT
public:
    /// What a load gives.
    enum Outcome { Full, CoManager, Empty, ApiFailure, OtherFailure };
    Q_ENUM(Outcome)

    DashboardHarness();
    ~DashboardHarness() override;

    sovra::state::Container &container() { return m_app->c; }

    /// A new run of the application (a container of its own, nothing loaded), signed in as
    /// "manager" (the hosting session), "comanager" (a mailbox with the co-manager's company
    /// session) or "none". Views made before it stay on the previous run.
    Q_INVOKABLE bool start(const QString &who);
    /// The next loads give this; with `hold` they wait for release().
    Q_INVOKABLE void answer(Outcome outcome, bool hold = false);
    /// Ends the loads that wait.
    Q_INVOKABLE void release();
    /// Loads the data again, as a change of the session would.
    Q_INVOKABLE void reload();
    /// Loads started so far.
    Q_INVOKABLE int loads() const { return m_loads; }
    /// The day the made data is dated from.
    QDate today() const { return m_today; }

signals:
    void released();

private:
    void fresh();
    QCoro::Task<sovra::DashboardData> load();

    sovra::standin::StandinServer m_server;
    std::shared_ptr<sovra::MemoryProtectedStore> m_keychain = std::make_shared<sovra::MemoryProtectedStore>();
    std::unique_ptr<authtest::App> m_app;
    Outcome m_outcome = Full;
    bool m_hold = false;
    int m_loads = 0;
    QDate m_today = QDate::currentDate();
};

} // namespace dashtest
