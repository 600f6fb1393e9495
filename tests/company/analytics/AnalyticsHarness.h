// The analytics screen's test bed: the stand-in services and the application's container
// over protected storage and preferences in memory. QML reaches it as `Analytics`: a hosting
// company session, scripted or held answers of the service, the requests made, and chart
// data made from plain lists.
#pragma once

#include "AuthFixture.h"

#include <QObject>
#include <QVariant>

#include <memory>

namespace analyticstest {

class AnalyticsHarness : public QObject {
    Q_OBJECT
public:
    AnalyticsHarness();
    ~AnalyticsHarness() override;

    sovra::state::Container &container() { return m_app->c; }
    sovra::standin::StandinServer &server() { return m_server; }

    /// Signs everyone out, then the hosting account `email` in ("" signs in nobody).
    /// Scripts and recorded requests are cleared.
    Q_INVOKABLE bool start(const QString &email = QStringLiteral("nurlan@nurlan-tikinti.az"));
    /// Analytics requests get `status` and `body` (status 0: as the service would answer).
    Q_INVOKABLE void answer(int status, const QString &body = {});
    /// Analytics requests for `days` wait `ms` before their answer (0: none).
    Q_INVOKABLE void delay(int days, int ms);
    /// How many analytics requests were made since the start.
    Q_INVOKABLE int requests() const;
    /// The query of the last analytics request ("" before any).
    Q_INVOKABLE QString lastQuery() const;
    /// Chart data for a MailBarChart: lists of numbers and the labels.
    Q_INVOKABLE QVariant chartData(const QVariantList &series, const QStringList &labels = {}) const;

private:
    sovra::standin::StandinServer m_server;
    std::shared_ptr<sovra::MemoryProtectedStore> m_keychain = std::make_shared<sovra::MemoryProtectedStore>();
    std::unique_ptr<authtest::App> m_app;
    int m_status = 0;
    QByteArray m_body;
    int m_delayDays = 0;
    int m_delayMs = 0;
};

} // namespace analyticstest
