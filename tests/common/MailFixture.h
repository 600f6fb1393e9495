// The client signed in to the stand-in's demo mailbox, with a real cache file of its own,
// preferences in memory and a short server-check period.
#pragma once

#include "AuthFixture.h"

#include "core/auth/CacheAccount.h"
#include "core/cache/MailStore.h"
#include "core/storage/PreferencesStore.h"
#include "features/mail/MailProviders.h"
#include "features/mail/MailboxController.h"

#include "DemoState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <QCoroTimer>

namespace mailtest {

using namespace sovra;
using authtest::kNurlan;
using authtest::kRashad;
using sovra::testing::await;
using standin::ReceivedRequest;
using standin::ScriptedReply;
using standin::StandinServer;

inline QJsonObject bodyOf(const ScriptedReply &reply)
{
    return QJsonDocument::fromJson(reply.body).object();
}

inline void setBody(ScriptedReply &reply, const QJsonObject &body)
{
    reply.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
}

/// A message-list path ("/api/v1/messages") or a body path ("/api/v1/messages/<uid>").
inline bool isList(const ReceivedRequest &r) { return r.method == "GET" && r.path.endsWith(QLatin1String("/messages")); }
inline bool isBody(const ReceivedRequest &r)
{
    return r.method == "GET" && r.path.contains(QLatin1String("/messages/")) && r.path.section(u'/', -1).toLongLong() > 0;
}
inline bool isUids(const ReceivedRequest &r) { return r.method == "GET" && r.path.endsWith(QLatin1String("/uids")); }
/// The periodic check's request (the reconciliation asks for 1000 uids).
inline bool isCheck(const ReceivedRequest &r) { return isUids(r) && r.queryValue(QStringLiteral("limit")) == QLatin1String("60"); }

struct Fixture {
    StandinServer server;
    std::shared_ptr<MemoryProtectedStore> keychain = std::make_shared<MemoryProtectedStore>();
    QTemporaryDir dir;
    std::shared_ptr<MailStore> store;
    std::shared_ptr<MemoryPreferencesStore> prefs = std::make_shared<MemoryPreferencesStore>();
    std::unique_ptr<authtest::App> app;
    int checkPeriodMs = 60 * 60 * 1000; // no check unless a test asks for it
    int storeDelayMs = 0;
    std::vector<state::Subscription> watching;

    Fixture()
    {
        server.listenLoopback(0);
        store = std::make_shared<MailStore>(dir.filePath(QStringLiteral("sovra_mail_cache.db")));
    }
    ~Fixture()
    {
        watching.clear();
        server.setReplyHook({});
    }

    /// Starts the client and signs in to the demo owner's mailbox.
    void start(const QString &email = kNurlan)
    {
        watching.clear();
        app.reset();
        app = std::make_unique<authtest::App>(server, keychain, [this](state::Container &c) {
            c.overrideWith(mailStoreProvider, [this](state::Ref) -> QCoro::Task<std::shared_ptr<MailStore>> {
                if (storeDelayMs > 0)
                    co_await QCoro::sleepFor(std::chrono::milliseconds(storeDelayMs));
                std::shared_ptr<MailStore> shared = store; // co_return would move from the member
                co_return shared;
            });
            c.overrideWithValue(preferencesStoreProvider, std::shared_ptr<PreferencesStore>(prefs));
            c.overrideWithValue(mailboxCheckPeriodProvider, checkPeriodMs);
        });
        QVERIFY(app->restored());
        app->signIn(email);
    }

    std::shared_ptr<MailboxController> box(const QString &folder = QStringLiteral("inbox"))
    {
        return app->c.notifier(mailboxProvider(folder));
    }
    const MailboxState &state(const QString &folder = QStringLiteral("inbox"))
    {
        return app->c.read(mailboxProvider(folder));
    }
    /// Opens the folder's list as a view does (something listens, so rebuilds happen at once).
    void open(const QString &folder = QStringLiteral("inbox"), std::function<void()> onChange = [] {})
    {
        watching.push_back(app->c.listen(mailboxProvider(folder), std::move(onChange)));
    }
    bool settled(const QString &folder = QStringLiteral("inbox"), int ms = 5000)
    {
        return QTest::qWaitFor([&] { return !state(folder).loading && !state(folder).fromCache; }, ms);
    }

    QList<ReceivedRequest> requests(const std::function<bool(const ReceivedRequest &)> &which)
    {
        QList<ReceivedRequest> out;
        for (const ReceivedRequest &r : server.requests())
            if (which(r))
                out << r;
        return out;
    }

    standin::Mailbox &mailbox(const QString &email = kNurlan) { return *server.state().mailbox(email); }
};

/// A cached row as the service would have sent it.
inline QJsonObject row(qint64 uid, const QDateTime &date, const QString &subject = {})
{
    return QJsonObject{{QStringLiteral("uid"), uid},
                       {QStringLiteral("folder_id"), QStringLiteral("inbox")},
                       {QStringLiteral("subject"), subject.isEmpty() ? QStringLiteral("cached %1").arg(uid) : subject},
                       {QStringLiteral("date"), date.toUTC().toString(Qt::ISODate)},
                       {QStringLiteral("is_unread"), false},
                       {QStringLiteral("is_starred"), false}};
}

inline QList<qint64> uidsOf(const QList<MessageSummary> &rows)
{
    QList<qint64> out;
    for (const MessageSummary &r : rows)
        out << r.uid();
    return out;
}

} // namespace mailtest
