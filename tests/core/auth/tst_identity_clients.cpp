// The session's clients against the stand-in: the credentials come from the session in
// memory (protected storage is read at start and written on change, never per request), and
// each identity has a client of its own, of which only the active identity's ends the session
// when its token is refused.
#include "AuthFixture.h"

#include "core/auth/SessionProviders.h"

using namespace sovra;
using namespace authtest;
using sovra::testing::await;

namespace {

QStringList readsOf(const MemoryProtectedStore &store)
{
    QStringList out;
    for (const QString &entry : store.log)
        if (entry.startsWith(QLatin1String("read ")))
            out << entry;
    return out;
}

} // namespace

class TestIdentityClients : public QObject {
    Q_OBJECT
private slots:
    void requestsTakeTheTokenFromMemory_data()
    {
        QTest::addColumn<QString>("change"); // how the active identity's token changes
        QTest::newRow("switch to another stored mailbox") << QStringLiteral("switch");
        QTest::newRow("sign in another mailbox") << QStringLiteral("signIn");
        QTest::newRow("restart") << QStringLiteral("restart");
    }
    void requestsTakeTheTokenFromMemory()
    {
        QFETCH(QString, change);
        Fixture f;
        f.app->signIn(kAysel);
        f.app->signIn(kNurlan);
        QCOMPARE(await(f.app->c.read(apiProvider)->me()).email(), kNurlan);
        const QString expected = change == u"signIn" ? kRashad : kAysel;
        if (change == u"switch") {
            await(f.app->auth()->switchTo(kAysel));
        } else if (change == u"signIn") {
            f.app->signIn(kRashad);
        } else {
            await(f.app->auth()->switchTo(kAysel));
            QTest::qWait(300); // the co-manager check the switch started ends first
            f.restart(); // reads protected storage once, as every start does
        }
        QTest::qWait(100); // what the change started by itself (the co-manager check) ends
        f.keychain->log.clear();
        f.server.clearRequests();

        for (int i = 0; i < 5; ++i)
            QCOMPARE(await(f.app->c.read(apiProvider)->me()).email(), expected);
        const QString token = f.app->tokenOf(expected);
        f.keychain->log.clear(); // tokenOf read the store itself
        QCOMPARE(f.server.requests().size(), 5);
        for (const standin::ReceivedRequest &r : f.server.requests())
            QCOMPARE(QString::fromUtf8(r.bearerToken()), token);
        // The identity's own client reads nothing either.
        const SessionIdentity identity = activeIdentity(f.app->s());
        QCOMPARE(await(f.app->c.read(identityApiProvider(identity))->me()).email(), expected);
        QCOMPARE(readsOf(*f.keychain), QStringList());
    }

    void onlyTheActiveIdentityEndsTheSession()
    {
        Fixture f;
        f.app->signIn(kAysel);
        const qint64 ayselKey = f.app->s().sessionKey;
        f.app->signIn(kNurlan);
        const qint64 key = f.app->s().sessionKey;
        std::shared_ptr<SovraApi> aysel = f.app->c.read(identityApiProvider(SessionIdentity{kAysel, ayselKey}));
        std::shared_ptr<SovraApi> nurlan = f.app->c.read(identityApiProvider(SessionIdentity{kNurlan, key}));
        const QString nurlanToken = f.app->tokenOf(kNurlan);

        // A client of the earlier identity still goes out as Aysel, not as the active one.
        f.server.clearRequests();
        QCOMPARE(await(aysel->me()).email(), kAysel);
        QCOMPARE(f.server.lastRequest().bearerToken(), f.app->tokenOf(kAysel).toUtf8());

        // Aysel's refusal is Aysel's failure only.
        f.server.expireToken(f.app->tokenOf(kAysel));
        QVERIFY_THROWS_EXCEPTION(ApiError, await(aysel->me()));
        QVERIFY_THROWS_EXCEPTION(ApiError, await(quietApi(f.app->c, kAysel)->me()));
        QTest::qWait(100);
        QCOMPARE(f.app->s().activeEmail, std::optional<QString>(kNurlan));
        QCOMPARE(f.app->s().sessionKey, key);
        QCOMPARE(f.app->s().accounts.size(), 2);

        // The active identity's quiet client does not end it either ...
        f.server.expireToken(nurlanToken);
        QVERIFY_THROWS_EXCEPTION(ApiError, await(quietApi(f.app->c, kNurlan)->me()));
        QTest::qWait(100);
        QCOMPARE(f.app->s().activeEmail, std::optional<QString>(kNurlan));
        // ... its own client does: Nurlan leaves, Aysel follows.
        QVERIFY_THROWS_EXCEPTION(ApiError, await(nurlan->me()));
        QVERIFY(QTest::qWaitFor([&] { return f.app->s().sessionKey != key; }, 5000));
        QCOMPARE(f.app->s().activeEmail, std::optional<QString>(kAysel));
        QCOMPARE(f.app->forgotten, QStringList{kNurlan});
    }
};

QTEST_GUILESS_MAIN(TestIdentityClients)
#include "tst_identity_clients.moc"
