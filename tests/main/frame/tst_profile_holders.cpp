// The holders of the signed-in user's profile and own photo against the stand-in.
#include "FrameFixture.h"

#include "DemoState.h"
#include "core/auth/ProfileProviders.h"

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

using namespace sovra;
using namespace frame;

namespace {

// Returns the holder's state once it is no longer loading. The result of the wait is not checked:
// after 10 s the state is returned as it is, and the caller's checks on it fail.
template<class P>
const auto &settled(App &app, const P &provider)
{
    // Pending rebuilds first: a change of identity may not have reached the holder yet.
    app.c.flush();
    QTest::qWaitFor([&] { return !app.c.read(provider).isLoading; }, 10000);
    return app.c.read(provider);
}

// Counts every request made so far to that exact path. Comparing counts taken before and after a
// step shows whether the step made a request.
int countOf(App &app, const QString &path) { return app.requestsTo(path).size(); }

} // namespace

class TestProfileHolders : public QObject {
    Q_OBJECT

private slots:
    // Each change of mailbox loads both holders again with the new token. A mailbox without a
    // photo gives a value that holds no photo, not an error, and sends no photo request.
    void followTheActiveMailbox()
    {
        App app;
        QVERIFY(app.restored());
        app.signIn(kNurlan);
        const auto &me = settled(app, meProvider);
        QVERIFY(me.hasValue());
        QCOMPARE(me.value->email(), kNurlan);
        QCOMPARE(QString::fromUtf8(app.requestsTo(QStringLiteral("/api/v1/auth/me")).last().bearerToken()),
                 app.tokenOf(kNurlan));
        const auto &photo = settled(app, myAvatarProvider);
        // Two layers: hasValue means the load succeeded, and the inner optional says whether a
        // photo exists. So nullopt means "no photo", which is different from an error.
        QVERIFY(photo.hasValue() && photo.value->has_value());
        QCOMPARE(**photo.value, app.server.state().mailbox(kNurlan)->avatar);

        // Aysel has no photo: none, and nothing is asked of "/me/avatar".
        const int photoRequests = countOf(app, QStringLiteral("/api/v1/me/avatar"));
        app.signIn(kAysel);
        QCOMPARE(settled(app, meProvider).value->email(), kAysel);
        const auto &none = settled(app, myAvatarProvider);
        QVERIFY(none.hasValue() && !none.hasError());
        QVERIFY(!none.value->has_value());
        QCOMPARE(countOf(app, QStringLiteral("/api/v1/me/avatar")), photoRequests);

        // Back to Nurlan: both are fetched again with his token.
        await(app.auth()->switchTo(kNurlan));
        QCOMPARE(settled(app, meProvider).value->email(), kNurlan);
        QCOMPARE(QString::fromUtf8(app.requestsTo(QStringLiteral("/api/v1/auth/me")).last().bearerToken()),
                 app.tokenOf(kNurlan));
        QVERIFY(settled(app, myAvatarProvider).value->has_value());
        // Nurlan's second turn adds one photo request: the photo is downloaded again, not reused
        // from his first turn.
        QCOMPARE(countOf(app, QStringLiteral("/api/v1/me/avatar")), photoRequests + 1);
    }

    // The own photo's download is held by the stand-in while the mailbox switches to one
    // without a photo: the new identity shows none, and what the download brings afterwards
    // is never offered under it.
    void aDownloadThatCameTooLateIsDropped()
    {
        using sovra::standin::ReceivedRequest;
        using sovra::standin::ScriptedReply;
        const QString photoPath = QStringLiteral("/api/v1/me/avatar");
        App app;
        // Shared by pointer with the hook, so the flag stays alive for as long as the server keeps
        // the hook.
        auto released = std::make_shared<bool>(false);
        // Every photo request is held under the key "photo" until a request to /release-held
        // arrives. That request gets a default reply that releases the held ones and sets the
        // flag, so any later photo request is answered at once.
        app.server.setReplyHook([released, photoPath](const ReceivedRequest &r, ScriptedReply &reply) {
            if (r.path == QLatin1String("/release-held")) {
                reply = ScriptedReply{};
                reply.release = {QStringLiteral("photo")};
                *released = true;
            } else if (r.path == photoPath && !*released) {
                reply.hold = QStringLiteral("photo");
            }
        });
        QVERIFY(app.restored());
        const QByteArray nurlansPhoto = app.server.state().mailbox(kNurlan)->avatar;
        // Every outcome the holder offers from now on.
        QList<QByteArray> offered;
        // Records every photo the holder publishes, so the test can show that Nurlan's photo never
        // appeared at any moment, not only that it is absent at the end.
        const auto subscription = app.c.listen(myAvatarProvider, [&] {
            const auto &photo = app.c.read(myAvatarProvider);
            if (photo.hasValue() && photo.value->has_value())
                offered << **photo.value;
        });
        app.signIn(kNurlan);
        app.c.flush();
        QVERIFY(QTest::qWaitFor([&] { return countOf(app, photoPath) == 1; }, 10000));
        QVERIFY(app.c.read(myAvatarProvider).isLoading);

        app.signIn(kAysel);
        const auto &none = settled(app, myAvatarProvider);
        QVERIFY(none.hasValue() && !none.value->has_value());

        bool answered = false;
        QObject::connect(&app.server, &sovra::standin::StandinServer::replyWritten, &app.server,
                         [&](const ReceivedRequest &r) { answered = answered || r.path == photoPath; });
        QNetworkAccessManager nam;
        std::unique_ptr<QNetworkReply> release(
            nam.get(QNetworkRequest(app.server.baseUrl().resolved(QUrl(QStringLiteral("/release-held"))))));
        QVERIFY(QTest::qWaitFor([&] { return release->isFinished(); }, 5000));
        QVERIFY(QTest::qWaitFor([&] { return answered; }, 5000));
        QTest::qWait(100); // the late answer reaches the client
        const auto &after = settled(app, myAvatarProvider);
        QVERIFY(after.hasValue() && !after.value->has_value());
        QCOMPARE(app.c.read(meProvider).value->email(), kAysel);
        // Checked against the listener's record: Nurlan's late photo was never offered, and Aysel
        // caused no second photo request.
        QVERIFY(!offered.contains(nurlansPhoto));
        QCOMPARE(countOf(app, photoPath), 1);
        app.server.setReplyHook({});
    }

    // A 404 or 500 on the photo gives "no photo", not an error. A failed profile fails the photo
    // holder too and sends no photo request; photoStatus 0 scripts no photo reply.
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
        app.storeAccount(QStringLiteral("me@corp.az"), QStringLiteral("tok-1"));
        QVERIFY(app.restored());
        // The scripted profile names an avatar_url, so a photo request follows and takes the next
        // scripted reply.
        if (profileStatus == 200)
            app.server.enqueueJson(200, QJsonObject{{"data", QJsonObject{
                {"account", QJsonObject{{"email", "me@corp.az"}}},
                {"user", QJsonObject{{"email", "me@corp.az"}, {"avatar_url", "/api/v1/me/avatar?v=2"}}}}}});
        else
            app.server.enqueueJson(profileStatus, QJsonObject{{"message", "down"}});
        if (photoStatus)
            app.server.enqueueJson(photoStatus, QJsonObject{{"message", "no"}});

        const auto &photo = settled(app, myAvatarProvider);
        const auto &me = app.c.read(meProvider);
        if (profileStatus == 200) {
            QVERIFY(me.hasValue());
            QVERIFY(!photo.hasError());
            QVERIFY(photo.hasValue() && !photo.value->has_value());
            // The last request is the photo request and carries the restored account's token,
            // which shows the photo really was asked for before it failed.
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
