// The directory's test bed: the stand-in services and the application's container over
// protected storage and preferences in memory. QML reaches it as `Directory`: the sessions
// to start (mailboxes, the company session), the staff list's scripted answers and its
// requests.
#pragma once

#include "AuthFixture.h"

#include <QObject>
#include <QStringList>

#include <memory>

namespace directorytest {

class DirectoryHarness : public QObject {
    Q_OBJECT
public:
    DirectoryHarness();
    ~DirectoryHarness() override;

    sovra::state::Container &container() { return m_app->c; }
    sovra::standin::StandinServer &server() { return m_server; }

    /// Signs everyone out, then the company session in when asked, then these mailboxes in
    /// this order (the last one is active). Scripts and recorded requests are cleared.
    Q_INVOKABLE bool start(const QStringList &mailboxes, bool company);
    /// The staff list answers with `status` and `body` (status 0: as the service would).
    Q_INVOKABLE void answerStaff(int status, const QString &body = {});
    /// How many times the staff list was asked since the last start.
    Q_INVOKABLE int staffRequests() const;

private:
    sovra::standin::StandinServer m_server;
    std::shared_ptr<sovra::MemoryProtectedStore> m_keychain = std::make_shared<sovra::MemoryProtectedStore>();
    std::unique_ptr<authtest::App> m_app;
    int m_status = 0;
    QByteArray m_body;
};

} // namespace directorytest
