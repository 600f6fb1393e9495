// The mailboxes page's test bed: the stand-in services and the application's container over
// protected storage and preferences in memory. QML reaches it as `Mailboxes`: the hosting
// owner's company session, a domain of it as the page takes it, a domain's mailbox limit,
// and scripted failures of the service.
#pragma once

#include "AuthFixture.h"

#include "core/platform/UrlOpener.h"

#include <QObject>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace mailboxestest {

/// Takes down the addresses handed to the system's browser (a payment page), opening none.
class RecordingOpener : public sovra::UrlOpener {
public:
    bool open(const QUrl &url) override
    {
        opened << url.toString();
        return true;
    }
    QStringList opened;
};

class MailboxesHarness : public QObject {
    Q_OBJECT
public:
    MailboxesHarness();
    ~MailboxesHarness() override;

    sovra::state::Container &container() { return m_app->c; }
    sovra::standin::StandinServer &server() { return m_server; }

    /// Signs everyone out, then the hosting owner's company session in. Scripts and
    /// recorded requests are cleared.
    Q_INVOKABLE bool start();
    /// The company session's domain of that name (a CompanyDomain), or undefined.
    Q_INVOKABLE QVariant domain(const QString &name) const;
    /// The stand-in's mailbox limit of a domain (0: none); a session started later sees it.
    Q_INVOKABLE void setLimit(const QString &domain, int limit);
    /// Requests whose path ends with `suffix` get `status` and `body` (status 0: as the
    /// service would answer).
    Q_INVOKABLE void answer(const QString &suffix, int status, const QString &body = {});
    /// How many requests whose path ends with `suffix` were made since the start.
    Q_INVOKABLE int requests(const QString &suffix) const;
    /// The addresses handed to the browser since the start.
    Q_INVOKABLE QStringList openedUrls() const { return m_opener->opened; }

private:
    sovra::standin::StandinServer m_server;
    std::shared_ptr<sovra::MemoryProtectedStore> m_keychain = std::make_shared<sovra::MemoryProtectedStore>();
    std::shared_ptr<RecordingOpener> m_opener = std::make_shared<RecordingOpener>();
    std::unique_ptr<authtest::App> m_app;
    QString m_suffix;
    int m_status = 0;
    QByteArray m_body;
};

} // namespace mailboxestest
