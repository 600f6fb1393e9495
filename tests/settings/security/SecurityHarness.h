// The security pages' test bed: the stand-in services and the application's container over
// protected storage and preferences in memory, the demo mailbox signed in. QML reaches it as
// `Security`: a fresh sign-in, the current code of a key (computed with liboath), scripted
// answers of the service and the requests it received.
#pragma once

#include "AuthFixture.h"

#include <QObject>

#include <memory>

namespace securitytest {

class SecurityHarness : public QObject {
    Q_OBJECT
public:
    SecurityHarness();
    ~SecurityHarness() override;

    sovra::state::Container &container() { return m_app->c; }
    sovra::standin::StandinServer &server() { return m_server; }

    /// A fresh stand-in state for `email` (two-step off, at least three sessions of earlier
    /// devices beside this one), signed in alone.
    /// Scripts and recorded requests are cleared.
    Q_INVOKABLE bool start(const QString &email = authtest::kNurlan);
    /// The current six-digit code of a base32 key.
    Q_INVOKABLE QString codeOf(const QString &key) const;
    /// Requests whose path ends with `suffix` get `status` and `body` (status 0: as the
    /// service would answer); `delayMs` holds the answer back.
    Q_INVOKABLE void answer(const QString &suffix, int status, const QString &body = {}, int delayMs = 0);
    /// How many requests of `method` whose path ends with `suffix` were made since the start.
    Q_INVOKABLE int requests(const QString &method, const QString &suffix) const;
    /// Signs another demo mailbox in: the identity changes.
    Q_INVOKABLE void switchTo(const QString &email);

private:
    sovra::standin::StandinServer m_server;
    std::shared_ptr<sovra::MemoryProtectedStore> m_keychain = std::make_shared<sovra::MemoryProtectedStore>();
    std::unique_ptr<authtest::App> m_app;
    QString m_suffix;
    int m_status = 0;
    int m_delay = 0;
    QByteArray m_body;
};

} // namespace securitytest
