// The client signed in to the stand-in's demo mailbox as the application's container, for
// the search screen's Qt Quick tests and pictures; QML reaches it as `Harness`.
#pragma once

#include "AuthFixture.h"

#include <QObject>

#include <memory>

namespace searchtest {

class SearchHarness : public QObject {
    Q_OBJECT
public:
    SearchHarness();
    ~SearchHarness() override;

    sovra::state::Container &container() { return m_app->c; }

    /// Search requests the stand-in received for `q` ("" any) and `page` (0 any).
    Q_INVOKABLE int searches(const QString &q = {}, int page = 0) const;
    Q_INVOKABLE void clearRequests();
    /// Search answers wait this long.
    Q_INVOKABLE void setDelay(int ms);
    /// Search answers fail with this status and message (0: they do not fail).
    Q_INVOKABLE void failWith(int status, const QString &message = {});
    /// The application's search back in its initial state; answers as the stand-in gives them.
    Q_INVOKABLE void reset();
    Q_INVOKABLE void setLanguage(const QString &code);

    /// Puts the mail row of the tests in place when the build has none of its own.
    static void provideMailRow();

private:
    void hook();

    sovra::standin::StandinServer m_server;
    std::shared_ptr<sovra::MemoryProtectedStore> m_keychain = std::make_shared<sovra::MemoryProtectedStore>();
    std::unique_ptr<authtest::App> m_app;
    int m_delayMs = 0;
    int m_failStatus = 0;
    QString m_failMessage;
};

} // namespace searchtest
