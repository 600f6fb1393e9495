// The company shell's test bed: the stand-in services and the application's container over
// protected storage and preferences in memory. QML reaches it as `Company`: the sessions to
// start, a scripted answer for the company's domains, the synchronisations asked for, and a
// made-up invoice.
#pragma once

#include "AuthFixture.h"

#include <QObject>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace companyshelltest {

class CompanyShellHarness : public QObject {
    Q_OBJECT
public:
    CompanyShellHarness();
    ~CompanyShellHarness() override;

    sovra::state::Container &container() { return m_app->c; }
    sovra::standin::StandinServer &server() { return m_server; }
    authtest::App &app() { return *m_app; }

    /// Signs everyone out, then the hosting company session in when asked, then these
    /// mailboxes in this order (the last one is active). Scripts and recorded requests are
    /// cleared; the language is English.
    Q_INVOKABLE bool start(const QStringList &mailboxes, bool company);
    /// The company's domains answer with this "domains" list (JSON text), after `delayMs`;
    /// an empty text: as the service would.
    Q_INVOKABLE void answerDomains(const QString &domainsJson, int delayMs = 0);
    /// How many synchronisations of the company's domains were asked for since the last start.
    Q_INVOKABLE int syncRequests() const;
    Q_INVOKABLE void setLanguage(const QString &code);
    /// Ends the company session (the hosting one).
    Q_INVOKABLE void signOutCompany();
    /// The JSON body of the last `method` request whose path ends with `suffix` since the
    /// start, or undefined when there was none.
    Q_INVOKABLE QVariant lastRequest(const QString &method, const QString &suffix) const;
    /// A CorvanaInvoice parsed from JSON text.
    Q_INVOKABLE QVariant invoice(const QString &json) const;

private:
    sovra::standin::StandinServer m_server;
    std::shared_ptr<sovra::MemoryProtectedStore> m_keychain = std::make_shared<sovra::MemoryProtectedStore>();
    std::unique_ptr<authtest::App> m_app;
    QByteArray m_domains;
    int m_delayMs = 0;
};

/// A domain of the company answer, as the service writes it.
QString domainJson(const QString &domain, const QString &extra = {});

} // namespace companyshelltest
