// A mailbox whose session was revoked on the server while the client was closed: the next
// start restores it, its first requests get 401, and the session ends. No request of the
// ended identity may go out without its token afterwards, and the holders of the inbox (the
// list with its periodic check and prefetch, the folders, the profile, the scheduled list and
// the new-mail watcher) stop sending. Runs against the stand-in.
#include "AuthFixture.h"

#include "core/cache/MailStore.h"
#include "core/notify/NotificationPlugin.h"
#include "core/storage/PreferencesStore.h"
#include "features/mail/MailProviders.h"
#include "features/mail/MailWatcher.h"
#include "features/mail/MailboxController.h"
#include "features/scheduled/ScheduledController.h"
#include "core/auth/ProfileProviders.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

using namespace authtest;
using standin::ReceivedRequest;

namespace {

/// Shows nothing; the watcher only needs someone to talk to.
class SilentNotifications : public NotificationPlugin {
public:
    QCoro::Task<void> initialise(QString, QString, QString) override { co_return; }
    QCoro::Task<std::optional<bool>> requestPermission() override { co_return std::nullopt; }
    QCoro::Task<void> show(Toast) override { co_return; }
};

/// Ends every session of the mailbox on the server, through the stand-in's probe; the
/// number of sessions it closed.
int revokeOnServer(StandinServer &server, const QString &email)
{
    QNetworkAccessManager nam;
    QNetworkRequest request(QUrl(server.baseUrl().toString() + QStringLiteral("/api/v1/_probe/sessions/revoke")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    QNetworkReply *reply = nam.post(request, QJsonDocument(QJsonObject{{QStringLiteral("email"), email}}).toJson());
    if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 5000))
        return -1;
    const QJsonObject data =
        QJsonDocument::fromJson(reply->readAll()).object().value(QStringLiteral("data")).toObject();
    reply->deleteLater();
    return data.value(QStringLiteral("sessions_closed")).toInt(-1);
}

/// The routes that open a session: the only ones that go out without a token.
bool openRoute(const ReceivedRequest &r)
{
    static const QStringList open{QStringLiteral("/api/v1/auth/login"), QStringLiteral("/api/v1/auth/corvana"),
                                  QStringLiteral("/api/v1/2fa/challenge")};
    return r.method == "POST" && open.contains(r.path);
}

QStringList withoutToken(const QList<ReceivedRequest> &requests)
{
    QStringList out;
    for (const ReceivedRequest &r : requests)
        if (!r.hasHeader("Authorization") && !openRoute(r))
            out << QString::fromLatin1(r.method) + u' ' + r.path;
    return out;
}

QStringList tokensOf(const QList<ReceivedRequest> &requests)
{
    QStringList out;
    for (const ReceivedRequest &r : requests)
        if (r.hasHeader("Authorization"))
            out << QString::fromLatin1(r.bearerToken());
    out.removeDuplicates();
    return out;
}

/// A client start with the inbox's holders running as the shell runs them, with a short
/// list check.
struct Shell {
    QTemporaryDir dir;
    std::unique_ptr<App> app;
    std::vector<state::Subscription> watching;
    std::shared_ptr<MailWatcher> watcher;

    Shell(StandinServer &server, std::shared_ptr<MemoryProtectedStore> keychain,
          std::shared_ptr<MemoryPreferencesStore> prefs)
    {
        auto store = std::make_shared<MailStore>(dir.filePath(QStringLiteral("cache.db")));
        app = std::make_unique<App>(server, keychain, [store, prefs](state::Container &c) {
            c.overrideWith(mailStoreProvider, [store](state::Ref) -> QCoro::Task<std::shared_ptr<MailStore>> {
                std::shared_ptr<MailStore> shared = store;
                co_return shared;
            });
            c.overrideWithValue(preferencesStoreProvider, std::shared_ptr<PreferencesStore>(prefs));
            c.overrideWithValue(mailboxCheckPeriodProvider, 100);
            c.overrideWith(notificationPluginProvider, [](state::Ref) -> std::shared_ptr<NotificationPlugin> {
                return std::make_shared<SilentNotifications>();
            });
        });
    }
    ~Shell()
    {
        if (watcher)
            watcher->stop();
        watching.clear();
    }
    state::Container &c() { return app->c; }
    /// What the inbox shell opens once the session is restored.
    void open()
    {
        watching.push_back(c().listen(mailboxProvider(QStringLiteral("inbox")), [] {}));
        watching.push_back(c().listen(foldersProvider, [] {}));
        watching.push_back(c().listen(meProvider, [] {}));
        watching.push_back(c().listen(scheduledProvider, [] {}));
        watcher = c().read(mailWatcherProvider);
        watcher->start();
    }
    /// Everything that runs by itself, made to run now: the watcher's and the scheduled
    /// list's ticks (the list's check runs every 100 ms by itself).
    void tick()
    {
        watcher->check();
        c().notifier(scheduledProvider)->fireTick();
        QTest::qWait(300);
    }
};

} // namespace

class TestEndedSession : public QObject {
    Q_OBJECT
private slots:
    void revokedSessionEndsWithoutTokenlessRequests_data()
    {
        QTest::addColumn<bool>("second"); // another mailbox is stored besides the revoked one
        QTest::newRow("the only mailbox") << false;
        QTest::newRow("another mailbox follows") << true;
    }
    void revokedSessionEndsWithoutTokenlessRequests()
    {
        QFETCH(bool, second);
        StandinServer server;
        server.listenLoopback(0);
        auto keychain = std::make_shared<MemoryProtectedStore>();
        auto prefs = std::make_shared<MemoryPreferencesStore>();
        QString revoked;
        QString other;
        {
            Shell earlier(server, keychain, prefs);
            QVERIFY(earlier.app->restored());
            if (second) {
                earlier.app->signIn(kAysel);
                other = earlier.app->tokenOf(kAysel);
            }
            earlier.app->signIn(kNurlan); // the active one
            revoked = earlier.app->tokenOf(kNurlan);
            QVERIFY(!revoked.isEmpty());
        }
        // Signed out elsewhere while the client was closed.
        QCOMPARE(revokeOnServer(server, kNurlan), 5); // this client and the four earlier devices of the demo
        server.clearRequests();

        Shell shell(server, keychain, prefs);
        QVERIFY(shell.app->restored());
        QCOMPARE(shell.app->s().activeEmail, std::optional<QString>(kNurlan));
        shell.open();
        if (second) {
            QVERIFY(QTest::qWaitFor([&] { return shell.app->s().activeEmail == std::optional<QString>(kAysel); }, 5000));
            QCOMPARE(shell.app->s().stage, AuthStage::loggedIn);
        } else {
            QVERIFY(QTest::qWaitFor([&] { return shell.app->s().stage == AuthStage::loggedOut; }, 5000));
            QVERIFY(!shell.app->s().activeEmail);
        }
        // Said with the address and the reason; when the sign-in form shows, the address is
        // the one it offers again.
        QVERIFY2(shell.app->s().noticeOrEmpty().contains(kNurlan), qPrintable(shell.app->s().noticeOrEmpty()));
        QVERIFY(shell.app->s().noticeOrEmpty().contains(QStringLiteral("session has ended")));
        if (!second)
            QVERIFY(QTest::qWaitFor([&] { return await(shell.c().read(secureStoreProvider)->readEmail()) == std::optional<QString>(kNurlan); }, 5000));
        // The ended mailbox is gone from storage, and nothing is left of it.
        QCOMPARE(shell.app->tokenOf(kNurlan), QString());
        QCOMPARE(!await(shell.c().read(secureStoreProvider)->readAccounts()).isEmpty(), second);

        // Let everything run a while: the list's check, the watcher, the scheduled tick.
        for (int i = 0; i < 4; ++i)
            shell.tick();
        const QList<ReceivedRequest> seen = server.requests();
        const QStringList tokenless = withoutToken(seen);
        QVERIFY2(tokenless.isEmpty(), qPrintable(tokenless.join(u", ")));
        QVERIFY(tokensOf(seen).contains(revoked)); // the 401s that ended it
        if (second) {
            // The next mailbox was not dropped with it and goes on with its own token.
            QCOMPARE(tokensOf(seen), (QStringList{revoked, other}));
            QCOMPARE(shell.app->tokenOf(kAysel), other);
            QVERIFY(QTest::qWaitFor([&] { return !shell.c().read(mailboxProvider(QStringLiteral("inbox"))).items.isEmpty(); },
                                    5000));
            return;
        }
        // Signed out: nothing sends any more, with or without a token.
        server.clearRequests();
        for (int i = 0; i < 4; ++i)
            shell.tick();
        QCOMPARE(server.requests().size(), 0);
        QCOMPARE(shell.app->s().stage, AuthStage::loggedOut);
    }

    void missingTokenEndsOnlyTheIdentityItNamed()
    {
        Fixture f;
        f.app->signIn(kAysel);
        f.app->signIn(kNurlan);
        const qint64 key = f.app->s().sessionKey;
        // A report for an identity that is no longer current changes nothing.
        f.app->auth()->tokenMissing(key - 1);
        QTest::qWait(100);
        QCOMPARE(f.app->s().activeEmail, std::optional<QString>(kNurlan));
        QCOMPARE(f.app->s().accounts.size(), 2);
        // The current one ends, once, however often it is reported while it is being
        // dropped (the store is held meanwhile): the mailbox that follows it stays.
        f.keychain->holding = true;
        f.app->auth()->tokenMissing(key);
        QVERIFY(QTest::qWaitFor([&] { return f.keychain->heldCount() > 0; }, 5000));
        f.app->auth()->tokenMissing(key);
        f.app->auth()->sessionExpired();
        f.keychain->holding = false;
        f.keychain->release();
        QVERIFY(QTest::qWaitFor([&] { return f.app->s().sessionKey != key; }, 5000));
        QTest::qWait(100);
        QCOMPARE(f.app->s().activeEmail, std::optional<QString>(kAysel));
        QCOMPARE(f.app->s().accounts.size(), 1);
        QCOMPARE(f.app->forgotten, QStringList{kNurlan});
        QCOMPARE(f.app->s().sessionKey, key + 1);
        // Nobody signed in: a report has nothing to end and the key stays, so holders that
        // are rebuilt with it are not rebuilt again and again.
        await(f.app->auth()->logout());
        QCOMPARE(f.app->s().stage, AuthStage::loggedOut);
        const qint64 out = f.app->s().sessionKey;
        f.app->auth()->tokenMissing(out);
        QTest::qWait(100);
        QCOMPARE(f.app->s().sessionKey, out);
        QCOMPARE(f.app->s().stage, AuthStage::loggedOut);
    }
};

QTEST_GUILESS_MAIN(TestEndedSession)
#include "tst_ended_session.moc"
