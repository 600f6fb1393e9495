// The invoices' test bed: the stand-in services and the application's container over
// protected storage and preferences in memory, with a browser that only records what it is
// given. QML reaches it as `Invoices`: a session of the hosting owner, of a co-manager or
// none, scripted answers of the hosting API, an invoice paid behind the client's back.
#pragma once

#include "AuthFixture.h"

#include <QObject>
#include <QUrl>

#include <memory>

namespace invoicestest {

class InvoicesHarness : public QObject {
    Q_OBJECT
public:
    InvoicesHarness();
    ~InvoicesHarness() override;

    sovra::state::Container &container() { return m_app->c; }

    /// A new run of the application (nothing loaded), signed in as "manager" (the hosting
    /// session), "comanager" (a mailbox with the co-manager's company session) or "none".
    Q_INVOKABLE bool start(const QString &who);
    /// Requests whose path ends with `suffix` get `status` and `body` (status 0: as the
    /// service would answer); `delayMs` holds them back.
    Q_INVOKABLE void answer(const QString &suffix, int status, const QString &body = {}, int delayMs = 0);
    /// How many requests whose path ends with `suffix` were made since the start.
    Q_INVOKABLE int requests(const QString &suffix) const;
    /// The stand-in's invoice `id` takes `status`.
    Q_INVOKABLE void setStatus(int id, const QString &status);
    /// The addresses handed to the browser since the start.
    Q_INVOKABLE QStringList opened() const;
    /// The application's snack bar's text.
    Q_INVOKABLE QString snack() const;

private:
    void fresh();

    sovra::standin::StandinServer m_server;
    std::shared_ptr<sovra::MemoryProtectedStore> m_keychain = std::make_shared<sovra::MemoryProtectedStore>();
    std::unique_ptr<authtest::App> m_app;
    QStringList m_opened;
    QString m_suffix;
    int m_status = 0;
    QByteArray m_body;
    int m_delayMs = 0;
};

} // namespace invoicestest
