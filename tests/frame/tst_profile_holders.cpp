// The holders of the signed-in user's profile and own photo against the stand-in.
#include "FrameFixture.h"

#include "DemoState.h"
#include "features/settings/ProfileProviders.h"

#include <QJsonObject>

using namespace sovra;
using namespace frame;

namespace {

// Its qWaitFor result is ignored, so on a timeout the caller receives the still-loading state and
// its own checks fail there.
template<class P>
const auto &settled(App &app, const P &provider)
{
    // Pending rebuilds first: a change of identity may not have reached the holder yet.
    app.c.flush();
    QTest::qWaitFor([&] { return !app.c.read(provider).isLoading; }, 10000);
    return app.c.read(provider);
}

// Request counts show whether a holder fetched again or reused what it had.
int countOf(App &app, const QString &path) { return app.requestsTo(path).size(); }

} // namespace

class TestProfileHolders : public QObject {
    Q_OBJECT

private slots:
    void followTheActiveMailbox()
    {
        App app;
        QVERIFY(app.restored());
        app.signIn(kNurlan);
        const auto &me = settled(app, meProvider);
        QVERIFY(me.hasValue());
        QCOMPARE(me.value->email(), kNurlan);
        // The last profile request must carry the token stored for this mailbox, which shows the
        // client reads the active mailbox's token.
        QCOMPARE(QString::fromUtf8(app.requestsTo(QStringLiteral("/api/v1/auth/me")).last().bearerToken()),
                 app.tokenOf(kNurlan));
        const auto &photo = settled(app, myAvatarProvider);
        QVERIFY(photo.hasValue() && photo.value->has_value());
        // The photo bytes must equal the avatar the server holds for that mailbox.
        QCOMPARE(**photo.value, app.server.state().mailbox(kNurlan)->avatar);

        // Aysel has no photo: none, and nothing is asked of "/me/avatar".
        const int photoRequests = countOf(app, QStringLiteral("/api/v1/me/avatar"));
        app.signIn(kAysel);
        QCOMPARE(settled(app, meProvider).value->email(), kAysel);
        const auto &none = settled(app, myAvatarProvider);
        QVERIFY(none.hasValue() && !none.hasError());
        QVERIFY(!none.value->has_value());
        // An unchanged count shows that no photo request went out for a user without a photo.
        QCOMPARE(countOf(app, QStringLiteral("/api/v1/me/avatar")), photoRequests);

        // Back to Nurlan: both are fetched again with his token.
        await(app.auth()->switchTo(kNurlan));
        QCOMPARE(settled(app, meProvider).value->email(), kNurlan);
        QCOMPARE(QString::fromUtf8(app.requestsTo(QStringLiteral("/api/v1/auth/me")).last().bearerToken()),
                 app.tokenOf(kNurlan));
        QVERIFY(settled(app, myAvatarProvider).value->has_value());
        // Exactly one more photo request: switching back fetches the photo again rather than
        // reusing the earlier value.
        QCOMPARE(countOf(app, QStringLiteral("/api/v1/me/avatar")), photoRequests + 1);
    }

    // A photoStatus of 0 means no photo reply is queued at all.
    void failures_data()
    {
        QTest::addColumn<int>("profileStatus");
        QTest::addColumn<int>("photoStatus");
        QTest::newRow("photo not found gives none") << 200 << 404;
        QTest::newRow("photo server fault gives none") << 200 << 500;
        QTest::newRow("profile failure fails both") << 500 << 0;
    }
    void failures()
    {
        QFETCH(int, profileStatus);
        QFETCH(int, photoStatus);
        App app;
        // A stored account lets the restore find a session whose token is tok-1 without any
        // sign-in.
        app.storeAccount(QStringLiteral("me@corp.az"), QStringLiteral("tok-1"));
        QVERIFY(app.restored());
        // Replies are queued in the order the holders ask: the profile first, then the photo its
        // avatar_url points to.
        if (profileStatus == 200)
            app.server.enqueueJson(200, QJsonObject{{"data", QJsonObject{
                {"account", QJsonObject{{"email", "me@corp.az"}}},
                {"user", QJsonObject{{"email", "me@corp.az"}, {"avatar_url", "/api/v1/me/avatar?v=2"}}}}}});
        else
            app.server.enqueueJson(profileStatus, QJsonObject{{"message", "down"}});
        // Nothing is queued when the profile fails, because the photo must then never be
        // requested.
        if (photoStatus)
            app.server.enqueueJson(photoStatus, QJsonObject{{"message", "no"}});

        // The profile is read without a wait of its own; the test relies on the photo holder
        // settling only after the profile has.
        const auto &photo = settled(app, myAvatarProvider);
        const auto &me = app.c.read(meProvider);
        if (profileStatus == 200) {
            QVERIFY(me.hasValue());
            QVERIFY(!photo.hasError());
            // A 404 or 500 for the photo yields a value holding no photo, not an error.
            QVERIFY(photo.hasValue() && !photo.value->has_value());
            QCOMPARE(app.server.lastRequest().path, QStringLiteral("/api/v1/me/avatar"));
            QCOMPARE(app.server.lastRequest().bearerToken(), QByteArray("tok-1"));
        } else {
            QVERIFY(me.hasError());
            QVERIFY(photo.hasError());
            QVERIFY(app.requestsTo(QStringLiteral("/api/v1/me/avatar")).isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestProfileHolders)
#include "tst_profile_holders.moc"
