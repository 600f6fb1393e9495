// Qt Quick tests of the thread's views (views/tst_*.qml): the bubbles, the message meta and
// the thread screen against the stand-in, signed in as the demo company's owner; the
// keyboard over the chat screens. `Chat`
// makes records for the views and sets up the conversation the stand-in answers with.
#include "QuickSession.h"

#include "core/api/models/MailRecords.h"
#include "features/chat/ChatProviders.h"
#include "features/chat/ChatThreadCache.h"

#include "ChatViewsFixture.h"
#include "DemoState.h"
#include "TabWalk.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

using namespace sovra;

class ChatHarness : public QObject {
    Q_OBJECT
public:
    ChatHarness()
    {
        server.listenLoopback(0);
        app = std::make_unique<authtest::App>(server, keychain);
        // The views' clock: the wall clock unless a test sets its own.
        auto clock = m_clock;
        app->c.overrideWithValue(chatClockProvider, ChatClock([clock] {
            return clock->isValid() ? *clock : QDateTime::currentDateTime();
        }));
    }

    /// The signed-in user's address.
    Q_INVOKABLE QString me() const { return authtest::kNurlan; }
    /// A colleague of the stand-in as the chat list gives them.
    Q_INVOKABLE sovra::ChatPeer peer(const QString &email, bool manager = false)
    {
        const standin::Person *p = server.state().person(email);
        return ChatPeer({.email = email,
                         .name = p ? std::optional(p->name) : std::nullopt,
                         .position = p && !p->position.isEmpty() ? std::optional(p->position) : std::nullopt,
                         .isManager = manager});
    }
    /// A person as the person sheet takes them.
    Q_INVOKABLE sovra::MailAddress address(const QString &email, const QString &name = {}) const
    {
        return MailAddress({.name = name.isEmpty() ? std::nullopt : std::optional(name), .email = email});
    }
    /// A message as the thread shows it: {id, mine, body, state ("sending", "sent",
    /// "failed"), read, voice, minutesAgo}.
    Q_INVOKABLE sovra::ChatMessage message(const QVariantMap &m) const
    {
        const bool mine = m.value(QStringLiteral("mine")).toBool();
        const QString state = m.value(QStringLiteral("state"), QStringLiteral("sent")).toString();
        const bool voice = m.value(QStringLiteral("voice")).toBool();
        ChatMessage::Fields f;
        f.id = m.value(QStringLiteral("id"), 1).toLongLong();
        f.from = mine ? authtest::kNurlan : authtest::kLeyla;
        f.to = mine ? authtest::kLeyla : authtest::kNurlan;
        f.body = m.value(QStringLiteral("body")).toString();
        f.createdAt = QDateTime::currentDateTime().addSecs(-60 * m.value(QStringLiteral("minutesAgo"), 0).toInt());
        f.isRead = m.value(QStringLiteral("read")).toBool();
        f.sendState = state == u"sending" ? ChatSendState::sending
                    : state == u"failed"  ? ChatSendState::failed
                                          : ChatSendState::sent;
        if (voice) {
            f.kind = QStringLiteral("voice");
            f.durationMs = 4200;
            f.audioUrl = QStringLiteral("/chat/files/%1").arg(f.id);
        }
        return ChatMessage(std::move(f));
    }
    /// The stand-in's conversation of the user with `peer` becomes `messages`: [{mine,
    /// body, minutesAgo, voice}], oldest first.
    Q_INVOKABLE void converse(const QString &peer, const QVariantList &messages)
    {
        chatviewstest::converse(server, authtest::kNurlan, peer, messages);
    }
    /// The next `times` requests of `action` ("send", "voice", "load", "file") fail with
    /// `status`.
    Q_INVOKABLE void fail(const QString &action, int status, int times = 1)
    {
        server.state().chatFailures.insert(action, {status, times});
    }
    /// The views' clock passes the coming midnight: the day's timer is set at half a second
    /// before it, then the clock stands just after it, and the views learn of the new day
    /// when the timer fires, as on a machine left on overnight.
    Q_INVOKABLE void passMidnight()
    {
        *m_clock = QDateTime(QDate::currentDate(), QTime(23, 59, 59, 500));
        app->c.notifier(chatDayProvider)->check();
        *m_clock = QDateTime(QDate::currentDate().addDays(1), QTime(0, 0, 0, 100));
    }
    /// No failures scripted, no requests seen, no conversation cached from an earlier test
    /// (a thread would show it at once), and the wall clock.
    Q_INVOKABLE void reset()
    {
        *m_clock = QDateTime();
        app->c.notifier(chatDayProvider)->check();
        app->c.invalidate(chatThreadCacheProvider);
        server.state().chatFailures.clear();
        server.clearRequests();
    }
    /// The bodies of the requests whose method is `method` and whose path contains `part`.
    Q_INVOKABLE QStringList bodies(const QString &method, const QString &part) const
    {
        QStringList out;
        for (const auto &r : server.requests()) {
            if (r.method == method.toLatin1() && r.path.contains(part))
                out << QString::fromUtf8(r.body);
        }
        return out;
    }
    /// Requests whose method is `method` and whose path contains `part`.
    Q_INVOKABLE int count(const QString &method, const QString &part) const
    {
        int n = 0;
        for (const auto &r : server.requests())
            n += r.method == method.toLatin1() && r.path.contains(part) ? 1 : 0;
        return n;
    }

    standin::StandinServer server;
    std::shared_ptr<MemoryProtectedStore> keychain = std::make_shared<MemoryProtectedStore>();
    std::unique_ptr<authtest::App> app;

private:
    std::shared_ptr<QDateTime> m_clock = std::make_shared<QDateTime>();
};

class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        sovratest::TabWalk::registerType();
        m_harness = sovratest::signedInHarness<ChatHarness>();
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        sovratest::exposeHarness(engine, QStringLiteral("Chat"), m_harness.get());
    }
    void cleanupTestCase() { sovratest::endHarness(m_harness); }

private:
    std::unique_ptr<ChatHarness> m_harness;
};

QUICK_TEST_MAIN_WITH_SETUP(chatviews, Setup)
#include "tst_chat_views_qml.moc"
