// The shared photo cache against the stand-in: batching, address folding, repeat and
// retry times (with a clock of our own), no requests without a session, version checks,
// the wait for the start-up's first frame, and the avatar source that prefers the user's
// own photo.
#include "FrameFixture.h"

#include "DemoState.h"
#include "core/startup/StartupSettled.h"
#include "features/people/PeoplePhotos.h"
#include "core/auth/ProfileProviders.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

using namespace sovra;
using namespace frame;
using namespace std::chrono_literals;

namespace {

// Builds the body of a listing answer: a "data" array with one object per person, each holding
// "email" and the photo version "v". An empty list gives {"data": []}, which names no photo, so no
// download follows it.
QJsonObject listing(const QList<QPair<QString, QString>> &entries)
{
    QJsonArray data;
    for (const auto &[email, v] : entries)
        data.append(QJsonObject{{QStringLiteral("email"), email}, {QStringLiteral("v"), v}});
    return QJsonObject{{QStringLiteral("data"), data}};
}

// Reads the "emails" array of a request's JSON body, in its order. If the key is missing or is not
// an array, the result is an empty list, since QJsonValue::toArray then gives an empty array.
QStringList emailsOf(const standin::ReceivedRequest &r)
{
    QStringList out;
    for (const QJsonValue &v : r.json().value(QStringLiteral("emails")).toArray())
        out << v.toString();
    return out;
}

/// The client over the stand-in with a photo cache whose clock the test moves.
struct Photos : App {
    // This is only a starting point: advance moves it, and the cache reads it through the lambda
    // installed below, so repeat and retry times are measured on this clock rather than on the
    // wall clock.
    QDateTime now = QDateTime(QDate(2026, 12, 14), QTime(10, 0));
    std::shared_ptr<PeoplePhotos> cache;

    Photos()
    {
        // The lambda captures a pointer to the member, not a copy of it, so each later advance is
        // seen by the cache.
        QDateTime *clock = &now;
        c.overrideWith(peoplePhotosProvider,
                       [clock](state::Ref ref) { return std::make_shared<PeoplePhotos>(ref, [clock] { return *clock; }); });
    }
    /// A session restored from a stored mailbox (its token is only ever seen by scripted replies).
    void restoreWith(const QString &email, const QString &token)
    {
        storeAccount(email, token);
        QVERIFY(restored());
        QCOMPARE(session().stage, AuthStage::loggedIn);
        cache = c.notifier(peoplePhotosProvider);
    }
    void start()
    {
        QVERIFY(restored());
        cache = c.notifier(peoplePhotosProvider);
    }
    // Waits up to 10 s for busy() to turn false and returns whether it did. Callers wrap it in
    // QVERIFY, so a cache that never drains fails the test instead of hanging it.
    bool settle() { return QTest::qWaitFor([&] { return !cache->busy(); }, 10000); }
    // Only the injected clock moves. The event loop and real time do not, so this changes how much
    // time the cache sees as passed but fires nothing by itself.
    void advance(std::chrono::milliseconds by) { now = now.addMSecs(by.count()); }
};

} // namespace

class TestPeoplePhotos : public QObject {
    Q_OBJECT

private slots:
    // 61 addresses are one more than a batch of 60, so the last one needs a second request. The
    // first answer is held for 400 ms to show that the second request waits for it and is not sent
    // alongside it.
    void batchesOfSixtyOneAfterAnother()
    {
        Photos app;
        app.restoreWith(QStringLiteral("me@corp.az"), QStringLiteral("tok-1"));
        // The first answer comes late: the second batch must wait for it.
        app.server.enqueue({.status = 200, .body = standin::jsonBytes(listing({})), .delayMs = 400});
        app.server.enqueueJson(200, listing({}));
        QStringList wanted;
        for (int i = 0; i < 61; ++i)
            wanted << QStringLiteral("person%1@corp.az").arg(i, 2, 10, QLatin1Char('0'));
        for (const QString &e : wanted)
            app.cache->want(e);
        QTRY_COMPARE(app.requestsTo(kAvatarsPath).size(), 1);
        // 150 ms falls well inside the 400 ms delay, so still seeing one request here shows the
        // second batch is not yet sent.
        QTest::qWait(150);
        QCOMPARE(app.requestsTo(kAvatarsPath).size(), 1);
        QTRY_COMPARE(app.requestsTo(kAvatarsPath).size(), 2);
        QVERIFY(app.settle());
        const auto requests = app.requestsTo(kAvatarsPath);
        // mid(0, 60) and mid(60) split the 61 addresses into 60 and 1.
        QCOMPARE(emailsOf(requests[0]), wanted.mid(0, 60));
        QCOMPARE(emailsOf(requests[1]), wanted.mid(60));
        QCOMPARE(requests[0].bearerToken(), QByteArray("tok-1"));
        QCOMPARE(requests[1].bearerToken(), QByteArray("tok-1"));
    }

    // Each row gives the raw texts wanted and the folded addresses expected in the single request:
    // lowercased, trimmed and deduplicated, with texts lacking @ dropped. An empty expected list
    // means nothing may be sent at all.
    void addressesFold_data()
    {
        QTest::addColumn<QStringList>("wanted");
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("case and blanks share one request")
            << QStringList{QStringLiteral(" Ali@Corp.AZ "), QStringLiteral("ali@corp.az"), QStringLiteral("ALI@CORP.AZ\t")}
            << QStringList{QStringLiteral("ali@corp.az")};
        QTest::newRow("texts without @ are never asked")
            << QStringList{QStringLiteral("Ali Veli"), QString(), QStringLiteral("   ")} << QStringList{};
        QTest::newRow("only the addresses of a mix")
            << QStringList{QStringLiteral("ali"), QStringLiteral("B@x.az"), QStringLiteral("c@x.az"), QStringLiteral("b@X.AZ ")}
            << QStringList{QStringLiteral("b@x.az"), QStringLiteral("c@x.az")};
    }
    void addressesFold()
    {
        QFETCH(QStringList, wanted);
        QFETCH(QStringList, asked);
        Photos app;
        app.restoreWith(QStringLiteral("me@corp.az"), QStringLiteral("tok-1"));
        // A listing is scripted only when something will be asked; it names the first expected
        // address with version "3", so exactly one download follows. The PNG reply is queued in
        // every row and goes unused when nothing is asked.
        if (!asked.isEmpty())
            app.server.enqueueJson(200, listing({{asked.first(), QStringLiteral("3")}}));
        app.server.enqueue({.status = 200, .headers = {{"Content-Type", "image/png"}}, .body = "photo-bytes"});
        for (const QString &e : wanted)
            app.cache->want(e);
        QVERIFY(app.settle());
        const auto requests = app.requestsTo(kAvatarsPath);
        if (asked.isEmpty()) {
            // requests() covers every path, not only the listing path, so this shows that neither
            // a listing nor a download was sent.
            QVERIFY(app.server.requests().isEmpty());
            return;
        }
        QCOMPARE(requests.size(), 1);
        QCOMPARE(emailsOf(requests[0]), asked);
        // Every spelling reads the one photo.
        for (const QString &e : wanted)
            if (e.contains(QLatin1Char('@')) && PeoplePhotos::keyOf(e) == asked.first())
                QCOMPARE(app.cache->photoFor(e), QByteArray("photo-bytes"));
    }

    void askedAgainAfter_data()
    {
        QTest::addColumn<int>("firstStatus");
        QTest::addColumn<qint64>("laterMs");
        QTest::addColumn<bool>("askedAgain");
        // Each limit is tested at two points, 1 s before it and exactly at it: an answered address
        // is not asked again before 30 minutes, and a failed one not before 1 minute.
        const qint64 minute = 60 * 1000;
        QTest::newRow("answered, 29:59 later") << 200 << 30 * minute - 1000 << false;
        QTest::newRow("answered, 30 min later") << 200 << 30 * minute << true;
        QTest::newRow("failed, 59 s later") << 500 << minute - 1000 << false;
        QTest::newRow("failed, 1 min later") << 500 << minute << true;
    }
    void askedAgainAfter()
    {
        QFETCH(int, firstStatus);
        QFETCH(qint64, laterMs);
        QFETCH(bool, askedAgain);
        Photos app;
        app.restoreWith(QStringLiteral("me@corp.az"), QStringLiteral("tok-1"));
        const QString who = QStringLiteral("ali@corp.az");
        // A 500 reply with a message stands for a failed listing. A 200 reply with an empty
        // listing is a success that names no photo.
        app.server.enqueueJson(firstStatus, firstStatus == 200 ? listing({}) : QJsonObject{{"message", "down"}});
        app.cache->want(who);
        QVERIFY(app.settle());
        QCOMPARE(app.requestsTo(kAvatarsPath).size(), 1);

        // Wanted again at once: never asked.
        app.cache->want(who);
        QVERIFY(app.settle());
        QCOMPARE(app.requestsTo(kAvatarsPath).size(), 1);

        app.advance(std::chrono::milliseconds(laterMs));
        // Queued in case the cache asks again. clearScripted removes it when it went unused, so no
        // stray reply is left behind.
        app.server.enqueueJson(200, listing({}));
        app.cache->want(who);
        QVERIFY(app.settle());
        QCOMPARE(app.requestsTo(kAvatarsPath).size(), askedAgain ? 2 : 1);
        app.server.clearScripted();
    }

    // Wants made while signed out send nothing and leave no retry time behind: right after
    // sign-in, the next wants go out at once in one request carrying the new session's token.
    void noRequestWithoutSession()
    {
        Photos app;
        app.start();
        QCOMPARE(app.session().stage, AuthStage::loggedOut);
        app.cache->want(kLeyla);
        app.cache->want(kRashad);
        QVERIFY(app.settle());
        QTest::qWait(100);
        QVERIFY(app.requestsTo(kAvatarsPath).isEmpty());

        // Once signed in, the same addresses are asked for when next wanted, at the same time.
        app.signIn(kNurlan);
        QCOMPARE(app.session().stage, AuthStage::loggedIn);
        app.cache->want(kLeyla);
        app.cache->want(kRashad);
        QVERIFY(app.settle());
        const auto requests = app.requestsTo(kAvatarsPath);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(emailsOf(requests[0]), (QStringList{kLeyla, kRashad}));
        QCOMPARE(QString::fromUtf8(requests[0].bearerToken()), app.tokenOf(kNurlan));
        QCOMPARE(app.cache->photoFor(kLeyla), app.server.state().mailbox(kLeyla)->avatar);
    }

    void heldUntilTheFirstFrameWithContent()
    {
        Photos app;
        // As the program starts: the gate is closed before the first view exists.
        app.c.set(startupSettledProvider, false);
        app.restoreWith(QStringLiteral("me@corp.az"), QStringLiteral("tok-1"));
        app.server.enqueueJson(200, listing({}));
        app.cache->want(kLeyla);
        app.cache->want(kRashad);
        QTest::qWait(150);
        QVERIFY(app.requestsTo(kAvatarsPath).isEmpty());
        // busy() stays true while the wants wait for the gate, so settle would time out here; that
        // is why it is only called after the gate opens.
        QVERIFY(app.cache->busy());

        // Everything wanted meanwhile goes out in one request once the gate opens.
        app.c.set(startupSettledProvider, true);
        QVERIFY(app.settle());
        const auto requests = app.requestsTo(kAvatarsPath);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(emailsOf(requests[0]), (QStringList{kLeyla, kRashad}));
    }

    void photosFollowTheirVersions()
    {
        Photos app;
        app.start();
        app.signIn(kNurlan);
        // photoChanged is counted once for each stored, replaced or removed photo, as the counts
        // below show.
        QSignalSpy changed(app.cache.get(), &PeoplePhotos::photoChanged);
        const QStringList people{kLeyla, kRashad, kAysel};
        for (const QString &e : people)
            app.cache->want(e);
        QVERIFY(app.settle());
        // Counts the per-person download requests, /api/v1/people/<address>/avatar, among all
        // requests so far.
        auto downloads = [&] {
            int n = 0;
            for (const auto &r : app.server.requests())
                if (r.path.startsWith(QStringLiteral("/api/v1/people/")) && r.path.endsWith(QStringLiteral("/avatar")))
                    ++n;
            return n;
        };
        QCOMPARE(downloads(), 2);
        QCOMPARE(app.cache->state().size(), 2);
        QCOMPARE(app.cache->photoFor(kRashad), app.server.state().mailbox(kRashad)->avatar);
        QVERIFY(app.cache->photoFor(kAysel).isEmpty());
        QCOMPARE(changed.size(), 2);

        // Rashad changes his photo, Leyla removes hers; Aysel still has none.
        standin::Mailbox *rashad = app.server.state().mailbox(kRashad);
        rashad->avatar = QByteArray("new photo of rashad");
        // Bumping the version is what makes the next listing report a change. A listing that
        // repeats the version already held triggers no download, as the last step shows.
        rashad->avatarVersion += 1;
        app.server.state().mailbox(kLeyla)->avatar.clear();
        // Thirty minutes is the repeat time for an answered address, so all three are listed
        // again.
        app.advance(30min);
        changed.clear();
        for (const QString &e : people)
            app.cache->want(e);
        QVERIFY(app.settle());
        // One more download, Rashad's. Leyla's removed photo drops her entry without any download,
        // and the two signals are Rashad's new photo and Leyla's removal.
        QCOMPARE(downloads(), 3);
        QCOMPARE(app.cache->photoFor(kRashad), QByteArray("new photo of rashad"));
        QVERIFY(!app.cache->state().contains(kLeyla));
        QCOMPARE(changed.size(), 2);

        // Unchanged versions are not downloaded again.
        app.advance(30min);
        for (const QString &e : people)
            app.cache->want(e);
        QVERIFY(app.settle());
        QCOMPARE(downloads(), 3);
    }

    // The listing names version 7 but the download fails with a 500, so nothing is stored. Thirty
    // minutes later, with the same version listed, the download is made again rather than treated
    // as already held.
    void failedDownloadIsFetchedAtTheNextAsk()
    {
        Photos app;
        app.restoreWith(QStringLiteral("me@corp.az"), QStringLiteral("tok-1"));
        const QString who = QStringLiteral("ali@corp.az");
        app.server.enqueueJson(200, listing({{who, QStringLiteral("7")}}));
        app.server.enqueueJson(500, QJsonObject{{"message", "down"}});
        app.cache->want(who);
        QVERIFY(app.settle());
        QVERIFY(app.cache->photoFor(who).isEmpty());

        app.advance(30min);
        app.server.enqueueJson(200, listing({{who, QStringLiteral("7")}}));
        app.server.enqueue({.status = 200, .headers = {{"Content-Type", "image/png"}}, .body = "ali"});
        app.cache->want(who);
        QVERIFY(app.settle());
        QCOMPARE(app.cache->photoFor(who), QByteArray("ali"));
        const auto last = app.server.lastRequest();
        QCOMPARE(last.path, QStringLiteral("/api/v1/people/ali@corp.az/avatar"));
        // The download asks for the listed version in the query parameter v.
        QCOMPARE(last.queryValue(QStringLiteral("v")), QStringLiteral("7"));
    }

    // PersonPhoto folds its text the same way the cache does. For the signed-in user's own address
    // it shows the photo from myAvatarProvider; other addresses come from the cache; text without
    // @ gives no photo and no request.
    void ownAddressShowsTheProfilePhoto()
    {
        Photos app;
        app.c.overrideWith(myAvatarProvider, [](state::Ref) -> QCoro::Task<std::optional<QByteArray>> {
            co_return QByteArray("own photo");
        });
        app.start();
        app.signIn(kNurlan);
        // PersonPhoto finds the container through setApp, so it is set before any PersonPhoto
        // exists. The block ends their lifetime before the container is reset to null.
        state::Container::setApp(&app.c);
        {
            // The cache holds Nurlan's photo too, as someone else's view asked for it.
            app.cache->want(kNurlan);
            QVERIFY(app.settle());
            QVERIFY(!app.cache->photoFor(kNurlan).isEmpty());
            // Counted here, so the checks below see only the requests made by the PersonPhotos.
            const int asked = app.requestsTo(kAvatarsPath).size();

            PersonPhoto own;
            own.setEmail(QStringLiteral(" Nurlan@Nurlan-Tikinti.AZ"));
            // own is true despite the leading blank and the capitals, because the text is folded
            // before it is compared with the session's address.
            QVERIFY(own.own());
            QTRY_COMPARE(own.photo(), QByteArray("own photo"));

            PersonPhoto other;
            other.setEmail(kRashad);
            QVERIFY(!other.own());
            QTRY_COMPARE(other.photo(), app.server.state().mailbox(kRashad)->avatar);

            PersonPhoto initials;
            initials.setEmail(QStringLiteral("Rashad"));
            QVERIFY(app.settle());
            QVERIFY(initials.photo().isEmpty());
            // Only Rashad went to the cache.
            QCOMPARE(app.requestsTo(kAvatarsPath).size(), asked + 1);
            QCOMPARE(emailsOf(app.requestsTo(kAvatarsPath).last()), QStringList{kRashad});

            // Signed in as Rashad, his own photo replaces the cache's and Nurlan's comes from it.
            app.signIn(kRashad);
            // Switching the session changes own on both items without their email being set again.
            // QTRY waits for the change to reach them.
            QTRY_VERIFY(other.own());
            QTRY_COMPARE(other.photo(), QByteArray("own photo"));
            QVERIFY(!own.own());
            QTRY_COMPARE(own.photo(), app.server.state().mailbox(kNurlan)->avatar);
        }
        state::Container::setApp(nullptr);
    }
};

QTEST_GUILESS_MAIN(TestPeoplePhotos)
#include "tst_people_photos.moc"
