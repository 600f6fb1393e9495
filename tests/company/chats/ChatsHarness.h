// The team chats' test bed: the stand-in services and the application's container over
// protected storage and preferences in memory, with the manager's company session. QML
// reaches it as `Chats`: the session, the demo thread's pair, scripted answers of the thread
// and the pairs, and the requests made.
#pragma once

#include "AuthFixture.h"

#include <QObject>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace chatstest {

/// The demo's long conversation: 200 messages of Aysel (a) and Leyla (b).
sovra::ChatPair longThreadPair();

class ChatsHarness : public QObject {
    Q_OBJECT
public:
    ChatsHarness();
    ~ChatsHarness() override;

    sovra::state::Container &container() { return m_app->c; }
    sovra::standin::StandinServer &server() { return m_server; }
    authtest::App &app() { return *m_app; }

    /// Signs everyone out, then the manager's company session in when asked. Scripts and
    /// recorded requests are cleared.
    Q_INVOKABLE bool start(bool company = true);
    /// The demo's long thread as a ChatPair.
    Q_INVOKABLE QVariant longPair() const;
    /// The next `times` thread requests (-1: all) answer with `status` and `body` (status 0:
    /// as the service would), after `delayMs`; later ones as the service would.
    Q_INVOKABLE void answerThread(int status, const QString &body = {}, int delayMs = 0, int times = -1);
    /// The same for the pairs list.
    Q_INVOKABLE void answerPairs(int status, const QString &body = {}, int delayMs = 0, int times = -1);
    /// The "before" of every thread request since the start ("" for none), in order.
    Q_INVOKABLE QStringList threadBefores() const;

private:
    struct Script {
        int status = 0;
        QByteArray body;
        int delayMs = 0;
        int times = 0;
    };
    sovra::standin::StandinServer m_server;
    std::shared_ptr<sovra::MemoryProtectedStore> m_keychain = std::make_shared<sovra::MemoryProtectedStore>();
    std::unique_ptr<authtest::App> m_app;
    Script m_thread;
    Script m_pairs;
};

} // namespace chatstest
