// The reader against the stand-in and a real cache file: the cached copy before the
// service's, read marking (and not in the manager view), the remote-image permission and
// its closed default, flag changes that the service refuses, a change of identity, the view
// model's list-side steps, links, and opening attachments.
#include "MailFixture.h"

#include "core/widgets/states/SnackHost.h"
#include "features/mail/AttachmentOpener.h"
#include "features/mail/MailHtml.h"
#include "features/mail/MessageController.h"
#include "features/mail/MessageReaderModel.h"
#include "features/mail/RemoteImages.h"

#include "core/platform/DownloadMark.h"
#include "core/platform/UrlOpener.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QQmlEngine>
#include <QSignalSpy>

using namespace mailtest;
using standin::MailMessage;

namespace {

// Records each URL it is asked to open and returns `answer`. A test sets `answer` to false to act
// as a platform with no application for the link or file.
struct FakeOpener : UrlOpener {
    QList<QUrl> opened;
    bool answer = true;
    bool open(const QUrl &url) override
    {
        opened << url;
        return answer;
    }
};

// Records only the path it is asked to mark, ignores both URLs and always reports success, so a
// test can check which saved file was marked and how many times.
struct FakeMark : DownloadMark {
    QStringList marked;
    bool mark(const QString &path, const QUrl &, const QUrl &) override
    {
        marked << path;
        return true;
    }
};

// Walks the demo mailbox in order and returns the first inbox message the predicate accepts. The
// reference points into the fixture's mailbox, so it is valid only while that Fixture lives. If
// nothing matches, qFatal ends the whole run, so each predicate must fit the demo data.
const MailMessage &inboxMessage(Fixture &f, const std::function<bool(const MailMessage &)> &which)
{
    for (const MailMessage &m : f.mailbox().messages)
        if (m.folderId == QLatin1String("inbox") && which(m))
            return m;
    qFatal("the demo inbox has no such message");
}

// An empty listKey opens the message with no list behind it, so moves go straight to the service.
// Passing the list's key, as several tests do with "inbox", lets the list take part in read marks
// and moves.
MessageRef refOf(const MailMessage &m, const QString &listKey = {})
{
    return MessageRef{m.uid, m.folderId, listKey};
}

// The slash in the suffix keeps uids apart: for uid 5, "/messages/15" does not end with
// "/messages/5", so only that message's body request matches.
bool isBodyOf(const ReceivedRequest &r, int uid)
{
    return isBody(r) && r.path.endsWith(QStringLiteral("/messages/%1").arg(uid));
}

// Flag changes and read marks both reach the service as a PATCH on the message path, so this
// matcher counts both kinds.
bool isPatchOf(const ReceivedRequest &r, int uid)
{
    return r.method == "PATCH" && r.path.endsWith(QStringLiteral("/messages/%1").arg(uid));
}

bool isSettings(const ReceivedRequest &r)
{
    return r.method == "GET" && r.path.endsWith(QLatin1String("/settings"));
}

// Builds a real 2×2 PNG in memory. It is small enough to stay under the remote-picture size limit,
// and it is a genuine image, so the fetcher can report its format as png.
QByteArray pngBytes()
{
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

/// A cached body as an earlier load would have stored it.
QJsonObject cachedBody(const MailMessage &m, const QString &subject)
{
    // Only these fields are stored. The subject is a parameter so a test can tell the cached copy,
    // with "cached copy" as its subject, from the service's answer, which carries the message's
    // own subject. is_unread follows the demo message.
    return QJsonObject{{QStringLiteral("uid"), m.uid},
                       {QStringLiteral("folder_id"), m.folderId},
                       {QStringLiteral("subject"), subject},
                       {QStringLiteral("body_plain"), QStringLiteral("cached text")},
                       {QStringLiteral("is_unread"), m.unread}};
}

// Pairs a fixture with a message reference. state() and controller() look the holder up again on
// each call, so every wait sees the newest state rather than a copy taken earlier.
struct Reading {
    Fixture &f;
    MessageRef ref;
    const MessageState &state() { return f.app->c.read(messageProvider(ref)); }
    std::shared_ptr<MessageController> controller() { return f.app->c.notifier(messageProvider(ref)); }
    // Counts as loaded only once loading is over, a detail exists and its subject is no longer the
    // cached marker, so showing the cached copy alone is not enough. The error check runs only
    // after qWaitFor has given up, so a failed load returns true only after the full timeout.
    bool loaded(int ms = 5000)
    {
        return QTest::qWaitFor([&] { return !state().loading && state().detail && state().detail->subject() != u"cached copy"; }, ms)
            || state().error;
    }
};

/// Opens the message as a reader does: something listens to its holder.
Reading open(Fixture &f, const MessageRef &ref, std::function<void()> onChange = [] {})
{
    // The listener handle goes into f.watching and keeps the holder listened to until the fixture
    // clears that list. onChange runs on each change of the holder's state.
    f.watching.push_back(f.app->c.listen(messageProvider(ref), std::move(onChange)));
    return Reading{f, ref};
}

} // namespace

// Each slot builds its own Fixture, so server state, cache and app never carry over between tests.
// Slots with a matching _data slot run once per data row.
class TestReader : public QObject {
    Q_OBJECT

private slots:
    // --- the state -----------------------------------------------------------------------

    void theCachedCopyShowsUntilTheServiceAnswers()
    {
        // The cache is filled before start(), so the stored body is already there when the reader
        // opens.
        Fixture f;
        const MailMessage &m = inboxMessage(f, [](const MailMessage &) { return true; });
        QVERIFY(await(f.store->putBody(kNurlan, m.folderId, m.uid, cachedBody(m, QStringLiteral("cached copy")))));
        // Holding the body reply back 600 ms leaves a window in which only the cached copy can be
        // shown.
        f.server.setReplyHook([uid = m.uid](const ReceivedRequest &r, ScriptedReply &reply) {
            if (isBodyOf(r, uid))
                reply.delayMs = 600;
        });
        f.start();
        Reading reading = open(f, refOf(m));
        QVERIFY(QTest::qWaitFor([&] { return reading.state().detail.has_value(); }, 3000));
        QCOMPARE(reading.state().detail->subject(), QStringLiteral("cached copy"));
        // While the cached copy is shown and the request is still out, the state reports not
        // loading and no remote images.
        QVERIFY(!reading.state().loading);
        QVERIFY(!reading.state().remoteImages);

        QVERIFY(QTest::qWaitFor([&] { return reading.state().detail->subject() == m.subject; }, 5000));
        // The service's answer replaced the cached body.
        QVERIFY(QTest::qWaitFor([&] {
            // await inside the poll reads the cache again on every try, until the stored subject
            // has become the service's.
            const auto stored = await(f.store->body(kNurlan, m.folderId, m.uid));
            return stored && stored->value(QStringLiteral("subject")).toString() == m.subject;
        }, 3000));
    }

    void aServiceAnswerBeforeTheCacheKeepsTheCacheAway()
    {
        Fixture f;
        const MailMessage &m = inboxMessage(f, [](const MailMessage &) { return true; });
        QVERIFY(await(f.store->putBody(kNurlan, m.folderId, m.uid, cachedBody(m, QStringLiteral("cached copy")))));
        // Here the cache read is slower than the service, so the service answers first and the
        // later cache result must not replace it.
        f.storeDelayMs = 600;
        f.start();
        bool sawCache = false;
        // onChange fires on every change of the holder, so sawCache would catch even a brief
        // moment in which the cached subject was shown.
        Reading reading(open(f, refOf(m), [&] {
            const MessageState &s = f.app->c.read(messageProvider(refOf(m)));
            sawCache = sawCache || (s.detail && s.detail->subject() == u"cached copy");
        }));
        QVERIFY(reading.loaded());
        // 900 ms is longer than the 600 ms cache delay, so the late cache result has surely
        // arrived before the check.
        QTest::qWait(900);
        QVERIFY(!sawCache);
        QCOMPARE(reading.state().detail->subject(), m.subject);
    }

    void offlineTheCachedCopyStaysUnderTheFailure()
    {
        Fixture f;
        const MailMessage &m = inboxMessage(f, [](const MailMessage &) { return true; });
        QVERIFY(await(f.store->putBody(kNurlan, m.folderId, m.uid, cachedBody(m, QStringLiteral("cached copy")))));
        // The body request fails with 503 after 400 ms. Its "message" field is expected back as
        // the error text.
        f.server.setReplyHook([uid = m.uid](const ReceivedRequest &r, ScriptedReply &reply) {
            if (isBodyOf(r, uid)) {
                reply.delayMs = 400;
                reply.status = 503;
                setBody(reply, QJsonObject{{QStringLiteral("message"), QStringLiteral("Down for maintenance.")}});
            }
        });
        f.start();
        Reading reading = open(f, refOf(m));
        QVERIFY(QTest::qWaitFor([&] { return reading.state().error.has_value(); }, 5000));
        QCOMPARE(reading.state().error->message(), QStringLiteral("Down for maintenance."));
        // The failure is added to the state while the cached detail stays in place beneath it.
        QVERIFY(reading.state().detail);
        QCOMPARE(reading.state().detail->subject(), QStringLiteral("cached copy"));
        QVERIFY(!reading.state().loading);
    }

    void openingMarksTheMessageReadOnTheServiceAndInTheCache()
    {
        Fixture f;
        const MailMessage &m = inboxMessage(f, [](const MailMessage &m) { return m.unread; });
        // A cached list row marked unread, so the test can watch the cache turn read after the
        // message is opened.
        QJsonObject cachedRow = row(m.uid, m.date, m.subject);
        cachedRow.insert(QStringLiteral("is_unread"), true);
        QVERIFY(await(f.store->putMessages(kNurlan, m.folderId, {cachedRow})));
        f.start();
        Reading reading = open(f, refOf(m));
        QVERIFY(reading.loaded());
        // The detail already shows the message as read when loading ends, while the PATCH is
        // checked separately below.
        QVERIFY(!reading.state().detail->isUnread());
        QVERIFY(QTest::qWaitFor([&] { return !f.requests([&](auto &r) { return isPatchOf(r, m.uid); }).isEmpty(); }, 3000));
        const ReceivedRequest patch = f.requests([&](auto &r) { return isPatchOf(r, m.uid); }).first();
        // The read mark is a PATCH whose JSON body sets is_unread to false.
        QCOMPARE(QJsonDocument::fromJson(patch.body).object().value(QStringLiteral("is_unread")), QJsonValue(false));
        QVERIFY(!f.server.state().message(f.mailbox(), m.uid)->unread);
        // The list row and the body in the cache follow.
        QVERIFY(QTest::qWaitFor([&] {
            const QList<QJsonObject> rows = await(f.store->messages(kNurlan, m.folderId, 10));
            const auto body = await(f.store->body(kNurlan, m.folderId, m.uid));
            // The cache holds only the one row put above, hence the size check of 1. Both the row
            // and the cached body must come to show read.
            return rows.size() == 1 && rows.first().value(QStringLiteral("is_unread")) == QJsonValue(false) && body
                && body->value(QStringLiteral("is_unread")) == QJsonValue(false);
        }, 3000));
    }

    void aRefusedReadMarkLeavesTheMessageUnreadWithoutAFailure()
    {
        Fixture f;
        const MailMessage &m = inboxMessage(f, [](const MailMessage &m) { return m.unread; });
        // Only the read-mark PATCH fails with 500. The body loads normally.
        f.server.setReplyHook([uid = m.uid](const ReceivedRequest &r, ScriptedReply &reply) {
            if (isPatchOf(r, uid))
                reply.status = 500;
        });
        f.start();
        Reading reading = open(f, refOf(m));
        QVERIFY(QTest::qWaitFor([&] { return !f.requests([&](auto &r) { return isPatchOf(r, m.uid); }).isEmpty(); }, 5000));
        // After the refusal the detail goes back to unread.
        QVERIFY(QTest::qWaitFor([&] { return reading.state().detail && reading.state().detail->isUnread(); }, 3000));
        // A short pause makes sure the rollback holds and is not followed by a late change back to
        // read.
        QTest::qWait(100);
        QVERIFY(reading.state().detail->isUnread());
        // Unlike a refused star or unread change, a refused read mark sets no error on the state.
        QVERIFY(!reading.state().error);
    }

    void theManagerViewLeavesMessagesUnread()
    {
        Fixture f;
        const MailMessage &m = inboxMessage(f, [](const MailMessage &m) { return m.unread; });
        f.start();
        f.open();
        QVERIFY(f.settled());
        const QString token = f.app->tokenOf(kNurlan);
        // Completes sign-in again with the same identity's token. After the call with true, the
        // session reports the manager view, which the next line asserts.
        await(f.app->auth()->completeSignIn(QJsonObject{{QStringLiteral("token"), token}}, kNurlan, true));
        QVERIFY(f.app->s().isManagerView());
        // The list is opened again under the manager view, so the row checks below see that view's
        // items.
        f.open();
        QVERIFY(f.settled());

        MessageReaderModel reader(f.app->c);
        reader.open(refOf(m, QStringLiteral("inbox")));
        // No open() here: the reader model itself listens to the holder, and Reading is used only
        // to read its state.
        Reading reading{f, refOf(m)};
        QVERIFY(reading.loaded());
        // Gives a read mark time to go out, so the empty PATCH list below means none was sent.
        QTest::qWait(300);
        QVERIFY(reading.state().detail->isUnread());
        QVERIFY(f.requests([&](auto &r) { return isPatchOf(r, m.uid); }).isEmpty());
        // Nor does the list show it read.
        for (const MessageSummary &row : f.state().items)
            if (row.uid() == m.uid)
                QVERIFY(row.isUnread());
    }

    void remoteImagesFollowTheSettingAndFailClosed_data()
    {
        // The settings column picks the hook's behaviour. The asked column says whether the first
        // body request should ask for remote images.
        QTest::addColumn<QString>("settings");
        QTest::addColumn<bool>("asked");
        QTest::newRow("allowed") << QStringLiteral("allowed") << true;
        QTest::newRow("blocked") << QStringLiteral("blocked") << false;
        // Replies after 2600 ms, past the wait the row name names, so the body goes without remote
        // images even though the eventual answer allows them.
        QTest::newRow("slower than 2 s") << QStringLiteral("slow") << false;
        QTest::newRow("failing") << QStringLiteral("failing") << false;
    }

    void remoteImagesFollowTheSettingAndFailClosed()
    {
        QFETCH(QString, settings);
        QFETCH(bool, asked);
        Fixture f;
        const MailMessage &m = inboxMessage(f, [](const MailMessage &m) { return m.hasRemoteImages; });
        f.server.setReplyHook([settings](const ReceivedRequest &r, ScriptedReply &reply) {
            if (r.method != "GET" || !r.path.endsWith(QLatin1String("/settings")))
                return;
            // blockImages is true only for the "blocked" row. The "slow" and "failing" rows also
            // send false, so only the delay or the 500 status keeps them closed.
            const QJsonObject iface{{QStringLiteral("blockImages"), settings == u"blocked"}};
            setBody(reply, QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("payload"),
                                                                            QJsonObject{{QStringLiteral("iface"), iface}}}}}});
            if (settings == u"slow")
                reply.delayMs = 2600;
            if (settings == u"failing")
                reply.status = 500;
        });
        f.start();
        Reading reading = open(f, refOf(m));
        // A longer wait, because the "slow" row holds the settings reply for 2.6 s before the body
        // can go out.
        QVERIFY(reading.loaded(8000));
        const ReceivedRequest first = f.requests([&](auto &r) { return isBodyOf(r, m.uid); }).first();
        // Only an allowing settings answer within the wait gives remote_images=1. Every row asks
        // for inline parts and none asks for isolation.
        QCOMPARE(first.queryValue(QStringLiteral("remote_images")) == u"1", asked);
        QCOMPARE(first.queryValue(QStringLiteral("inline")), QStringLiteral("1"));
        QVERIFY(!first.query.hasQueryItem(QStringLiteral("isolated")));
        QCOMPARE(reading.state().remoteImages, asked);

        // The per-message permission asks again with remote images.
        await(reading.controller()->allowRemoteImages());
        const ReceivedRequest again = f.requests([&](auto &r) { return isBodyOf(r, m.uid); }).last();
        QCOMPARE(again.queryValue(QStringLiteral("remote_images")), QStringLiteral("1"));
        QVERIFY(reading.state().remoteImages);
        QVERIFY(reading.state().detail->remoteImagesAllowed());
    }

    void aFailedSettingsReadIsNotKeptForTheSession()
    {
        Fixture f;
        bool failing = true;
        // failing is captured by reference, so the hook checks its current value on each request
        // and the test can switch the service back mid-test.
        f.server.setReplyHook([&failing](const ReceivedRequest &r, ScriptedReply &reply) {
            if (isSettings(r) && failing)
                reply.status = 500;
        });
        f.start();
        // That body goes without remote images...
        QVERIFY(!await(remoteImagesOn(f.app->c)));
        // The failed read answers "off" and makes exactly one settings request.
        QCOMPARE(f.requests(isSettings).size(), 1);
        // ...and the next one asks the service again; an answer, once there, is kept.
        failing = false;
        QVERIFY(await(remoteImagesOn(f.app->c)));
        // The failure was not kept, so a second request goes out. Its successful answer is kept:
        // the third call makes no request, leaving the count at 2.
        QCOMPARE(f.requests(isSettings).size(), 2);
        QVERIFY(await(remoteImagesOn(f.app->c)));
        QCOMPARE(f.requests(isSettings).size(), 2);
    }

    void remotePicturesComeThroughTheClientsOwnAccess()
    {
        Fixture f;
        const QByteArray png = pngBytes();
        const QString base = f.server.baseUrl().toString();
        f.server.setReplyHook([&](const ReceivedRequest &r, ScriptedReply &reply) {
            if (!r.path.startsWith(QLatin1String("/pictures/")))
                return;
            // mid(10) drops the ten characters of "/pictures/", leaving the name the branches
            // below test.
            const QString name = r.path.mid(10);
            reply.status = 200;
            // Every reply also sets a cookie, so the later check can show that no request sends
            // one back.
            reply.headers = {{"Content-Type", "image/png"}, {"Set-Cookie", "seen=1; Path=/"}};
            reply.body = png;
            if (name == u"big")
                reply.body = png + QByteArray(kRemotePictureMaxBytes, 'x');
            else if (name == u"text")
                reply = ScriptedReply{200, {{"Content-Type", "text/html"}}, "<html>an error page</html>"};
            else if (name == u"gone")
                reply = ScriptedReply{404, {{"Content-Type", "text/html"}}, "<html>not found</html>"};
            else if (name == u"to-ftp")
                reply = ScriptedReply{302, {{"Location", "ftp://127.0.0.1/x.png"}}, {}};
            else if (name == u"moved")
                reply = ScriptedReply{301, {{"Location", "/pictures/0"}}, {}};
        });
        // 5 named addresses plus 20 numbered ones make 25. Only the first 20 are fetched: the 5
        // named and 0 to 14. Four named ones drop out, leaving "moved" plus 0 to 14, which is 16
        // results.
        QStringList urls;
        for (const char *name : {"big", "text", "gone", "to-ftp", "moved"})
            urls << base + QStringLiteral("/pictures/") + QLatin1String(name);
        for (int i = 0; i < 20; ++i)
            urls << base + QStringLiteral("/pictures/%1").arg(i);
        // Created with no parent, so the unique_ptr owns the access manager and deletes it at the
        // end of the test.
        std::unique_ptr<QNetworkAccessManager> nam(newPictureAccess(nullptr));
        const QHash<QString, RemotePicture> fetched = await(fetchRemotePictures(nam.get(), urls));

        // The first 20 addresses only; what fails, is too large or is no picture is left out;
        // a redirect within the web is followed, one to another scheme is not.
        const QList<ReceivedRequest> asked = f.requests([](auto &r) { return r.path.startsWith(QLatin1String("/pictures/")); });
        QCOMPARE(fetched.size(), 16);
        // The result is keyed by the address asked for, not the redirect target, so "moved"
        // appears even though its bytes came from /pictures/0.
        QVERIFY(fetched.contains(base + QStringLiteral("/pictures/moved")));
        QCOMPARE(fetched.value(base + QStringLiteral("/pictures/0")).format, QByteArray("png"));
        for (const char *name : {"big", "text", "gone", "to-ftp"})
            QVERIFY2(!fetched.contains(base + QStringLiteral("/pictures/") + QLatin1String(name)), name);
        QVERIFY(!fetched.contains(base + QStringLiteral("/pictures/15")));
        // Addresses past the twentieth are never requested at all, not just left out of the
        // result.
        QVERIFY(std::none_of(asked.begin(), asked.end(), [](auto &r) { return r.path == u"/pictures/19"; }));
        // The client's user agent, and no cookie goes back.
        for (const ReceivedRequest &r : asked) {
            QVERIFY(r.header("User-Agent").startsWith("Sovra/"));
            QVERIFY(!r.hasHeader("Cookie"));
        }
    }

    void picturesOfABodyShownWithRemoteImagesLoadFromLocalCopies()
    {
        Fixture f;
        const MailMessage &m = inboxMessage(f, [](const MailMessage &m) { return m.hasRemoteImages && !m.bodyHtml.isEmpty(); });
        const QByteArray png = pngBytes();
        // The body is rewritten to show two pictures on the test server: a.png is served as a PNG
        // and missing.png gets 404.
        f.server.setReplyHook([&, uid = m.uid](const ReceivedRequest &r, ScriptedReply &reply) {
            if (isBodyOf(r, uid)) {
                QJsonObject body = bodyOf(reply);
                QJsonObject data = body.value(QStringLiteral("data")).toObject();
                data.insert(QStringLiteral("body_html"),
                            QStringLiteral("<p>a<img src=\"%1/pictures/a.png\"><img src=\"%1/pictures/missing.png\"></p>")
                                .arg(f.server.baseUrl().toString()));
                body.insert(QStringLiteral("data"), data);
                setBody(reply, body);
            } else if (r.path == u"/pictures/a.png") {
                reply = ScriptedReply{200, {{"Content-Type", "image/png"}}, png};
            } else if (r.path.startsWith(QLatin1String("/pictures/"))) {
                reply = ScriptedReply{404, {}, {}};
            }
        });
        f.start();
        MessageReaderModel reader(f.app->c);
        // The spy is created before open() so picture changes made during loading are not missed.
        QSignalSpy pictures(&reader, &MessageReaderModel::picturesChanged);
        reader.open(refOf(m));
        QVERIFY(QTest::qWaitFor([&] { return reader.present() && !reader.loading(); }, 5000));
        QVERIFY(reader.remoteImages());
        // The picture map is filled only after loading ends, once the fetches have answered, so
        // the test waits for it separately.
        QVERIFY(QTest::qWaitFor([&] { return !reader.pictures().isEmpty(); }, 5000));
        const QVariantMap shown = reader.pictures();
        // Only the picture that arrived is mapped. The 404 one is left out.
        QCOMPARE(shown.size(), 1);
        const QString local = shown.value(f.server.baseUrl().toString() + QStringLiteral("/pictures/a.png")).toString();
        QVERIFY2(local.startsWith(QLatin1String("image://sovramail/")), qPrintable(local));
        // mid(18) drops the prefix checked on the line before, leaving the key under which the
        // local copy is stored.
        QVERIFY(MailPictures::instance().get(local.mid(18)).has_value());
        // The body shows the local copy, and nothing of the missing one.
        MailHtmlOptions options;
        options.remoteImages = true;
        // The reader's own map is passed to the sanitizer, which replaces each remote source with
        // its local address.
        for (auto it = shown.begin(); it != shown.end(); ++it)
            options.remotePictures.insert(it.key(), it.value().toString());
        const QString html = sanitizeMailHtml(reader.bodyHtml(), options).html;
        // No "http" may remain: the missing picture is dropped rather than left pointing at the
        // web.
        QVERIFY2(html.contains(local) && !html.contains(QLatin1String("missing")) && !html.contains(QLatin1String("http")),
                 qPrintable(html));
    }

    void refusedFlagChangesRollBackWithTheFailure_data()
    {
        QTest::addColumn<bool>("star");
        QTest::newRow("star") << true;
        QTest::newRow("mark unread") << false;
    }

    void refusedFlagChangesRollBackWithTheFailure()
    {
        QFETCH(bool, star);
        Fixture f;
        // The message starts read and unstarred, so the first change in either row turns the flag
        // on.
        const MailMessage &m = inboxMessage(f, [](const MailMessage &m) { return !m.unread && !m.starred; });
        f.start();
        Reading reading = open(f, refOf(m));
        QVERIFY(reading.loaded());
        auto flag = [&] { return star ? reading.state().detail->isStarred() : reading.state().detail->isUnread(); };
        auto change = [&] { return star ? reading.controller()->toggleStar() : reading.controller()->setUnread(); };

        // The first change goes through: the state shows the flag and the service's copy agrees.
        await(change());
        QVERIFY(flag());
        const MailMessage *served = f.server.state().message(f.mailbox(), m.uid);
        QVERIFY(star ? served->starred : served->unread);

        // From here on every PATCH for this message is refused with 422 and a message text.
        f.server.setReplyHook([uid = m.uid](const ReceivedRequest &r, ScriptedReply &reply) {
            if (isPatchOf(r, uid)) {
                reply.status = 422;
                setBody(reply, QJsonObject{{QStringLiteral("message"), QStringLiteral("Not now.")}});
            }
        });
        // Refused: taking the star off leaves it on; marking unread leaves it read.
        await(change());
        // After the refusal the flag is expected to equal the row's star value, and the refusal's
        // text becomes the state's error.
        QCOMPARE(flag(), star);
        QCOMPARE(reading.state().error->message(), QStringLiteral("Not now."));
    }

    void anotherIdentityLoadsTheMessageAnew()
    {
        Fixture f;
        const MailMessage &m = inboxMessage(f, [](const MailMessage &) { return true; });
        f.start();
        Reading reading = open(f, refOf(m));
        QVERIFY(reading.loaded());
        // Counts body requests for this message, which show whether the holder went back to the
        // service.
        const auto bodies = [&] { return f.requests([&](auto &r) { return isBodyOf(r, m.uid); }).size(); };
        QCOMPARE(bodies(), 1);
        // Shown again under the same identity: no request.
        f.watching.clear();
        open(f, refOf(m));
        QTest::qWait(200);
        // Shown again under the same identity within 200 ms, the message is served without a
        // second body request.
        QCOMPARE(bodies(), 1);

        f.app->signIn(kRashad);
        QVERIFY(QTest::qWaitFor([&] { return bodies() == 2; }, 5000));
        const ReceivedRequest last = f.requests([&](auto &r) { return isBodyOf(r, m.uid); }).last();
        // The new request carries the second identity's bearer token, so the body was loaded again
        // for that identity and not reused.
        QCOMPARE(last.header("Authorization"), QByteArray("Bearer ") + f.app->tokenOf(kRashad).toUtf8());
    }

    // --- the view model --------------------------------------------------------------------

    void aReaderStaysWithTheIdentityItWasOpenedUnder()
    {
        Fixture f;
        const MailMessage &m = inboxMessage(f, [](const MailMessage &m) { return m.unread; });
        f.start();
        MessageReaderModel reader(f.app->c);
        // identityGone is spied before open() so the signal sent on the identity change is caught.
        QSignalSpy gone(&reader, &MessageReaderModel::identityGone);
        reader.open(refOf(m, QStringLiteral("inbox")));
        QVERIFY(QTest::qWaitFor([&] { return reader.present() && !reader.loading(); }, 5000));

        f.app->signIn(kRashad);
        // After the change the reader reports that its identity left and shows nothing.
        QVERIFY(gone.wait(3000));
        QTest::qWait(300);
        QVERIFY(reader.identityLeft());
        QVERIFY(!reader.present());
        // Nothing of the message is asked for, marked or moved under the new identity.
        QCOMPARE(await(reader.moveTo(MessageReaderModel::Destination::Trash)).ok, false);
        // Opening again on the same reader does nothing under the new identity.
        reader.open(refOf(m, QStringLiteral("inbox")));
        QTest::qWait(300);
        QVERIFY(!reader.present());
        const QByteArray rashad = QByteArray("Bearer ") + f.app->tokenOf(kRashad).toUtf8();
        // No request with the second identity's token reached this message's path or a move path.
        QVERIFY(f.requests([&](auto &r) {
                     return r.header("Authorization") == rashad
                         && (r.path.endsWith(QStringLiteral("/messages/%1").arg(m.uid)) || r.path.endsWith(QLatin1String("/move")));
                 }).isEmpty());
    }

    void aFlagChangeTellsOnlyTheFlagGroup_data()
    {
        QTest::addColumn<bool>("star");
        QTest::newRow("star") << true;
        QTest::newRow("mark unread") << false;
    }

    void aFlagChangeTellsOnlyTheFlagGroup()
    {
        QFETCH(bool, star);
        Fixture f;
        // Read, unstarred and with attachments, so the attachment model has rows whose dataChanged
        // could fire if a flag change reached it.
        const MailMessage &m = inboxMessage(f, [](const MailMessage &m) {
            return !m.unread && !m.starred && !m.attachments.isEmpty();
        });
        f.start();
        MessageReaderModel reader(f.app->c);
        reader.open(refOf(m));
        QVERIFY(QTest::qWaitFor([&] { return reader.present() && !reader.loading(); }, 5000));
        // The pause lets signals from loading settle before the spies are made, so they count only
        // what the flag change causes.
        QTest::qWait(200);
        QSignalSpy load(&reader, &MessageReaderModel::loadChanged);
        QSignalSpy content(&reader, &MessageReaderModel::contentChanged);
        QSignalSpy flags(&reader, &MessageReaderModel::flagsChanged);
        QSignalSpy images(&reader, &MessageReaderModel::imagesChanged);
        QSignalSpy pictures(&reader, &MessageReaderModel::picturesChanged);
        QSignalSpy identity(&reader, &MessageReaderModel::identityChanged);
        QSignalSpy rows(reader.attachments(), &QAbstractItemModel::dataChanged);

        // The change goes through the controller, not the reader, so the reader learns of it only
        // through the holder it listens to.
        const std::shared_ptr<MessageController> controller = f.app->c.notifier(messageProvider(refOf(m)));
        await(star ? controller->toggleStar() : controller->setUnread());
        QVERIFY(star ? reader.starred() : reader.unread());
        QVERIFY(f.requests([&](auto &r) { return isPatchOf(r, m.uid); }).size() == 1);
        QTest::qWait(100);
        // flagsChanged may fire more than once. Every other group, and the attachment rows, must
        // stay silent.
        QVERIFY(flags.size() >= 1);
        QCOMPARE(load.size(), 0);
        QCOMPARE(content.size(), 0);
        QCOMPARE(images.size(), 0);
        QCOMPARE(pictures.size(), 0);
        QCOMPARE(identity.size(), 0);
        QCOMPARE(rows.size(), 0);
    }

    void anAnswerAfterTheReaderIsGoneIsDropped_data()
    {
        QTest::addColumn<bool>("kept");
        QTest::newRow("the reader stays: its view hears the answer") << true;
        QTest::newRow("the reader is gone: nothing is called") << false;
    }

    void anAnswerAfterTheReaderIsGoneIsDropped()
    {
        QFETCH(bool, kept);
        Fixture f;
        const MailMessage &m = inboxMessage(f, [](const MailMessage &m) { return !m.unread && !m.starred; });
        f.start();
        // The engine is declared before the reader, so the reader is destroyed first at the end of
        // the test.
        QQmlEngine engine;
        auto reader = std::make_unique<MessageReaderModel>(f.app->c);
        reader->open(refOf(m));
        QVERIFY(QTest::qWaitFor([&] { return reader->present() && !reader->loading(); }, 5000));
        // The PATCH answer is held 300 ms, long enough for the reader to be deleted before the
        // answer comes back.
        f.server.setReplyHook([uid = m.uid](const ReceivedRequest &r, ScriptedReply &reply) {
            if (isPatchOf(r, uid))
                reply.delayMs = 300;
        });

        engine.globalObject().setProperty(QStringLiteral("answers"), engine.newArray());
        QCoro::QmlTask task = reader->toggleStar();
        // The JavaScript callback pushes the result's ok into a global array, so the test can
        // count how many times the answer reached the view.
        task.then(engine.evaluate(QStringLiteral("(function (result) { answers.push(result.ok) })")));
        if (!kept)
            reader.reset();
        QVERIFY(QTest::qWaitFor([&] { return !f.requests([&](auto &r) { return isPatchOf(r, m.uid); }).isEmpty(); }, 3000));
        // 600 ms is past the 300 ms delay, so a callback that was going to run has run.
        QTest::qWait(600);
        const QJSValue answers = engine.globalObject().property(QStringLiteral("answers"));
        QCOMPARE(answers.property(QStringLiteral("length")).toInt(), kept ? 1 : 0);
        if (kept)
            QVERIFY(answers.property(0).toBool());
        // The change itself went through either way.
        QVERIFY(f.server.state().message(f.mailbox(), m.uid)->starred);
    }

    void openingFromAListShowsTheRowReadAtOnce()
    {
        Fixture f;
        f.start();
        f.open();
        QVERIFY(f.settled());
        std::optional<MessageSummary> unread;
        // Takes the first unread row of the loaded list.
        for (const MessageSummary &row : f.state().items)
            if (row.isUnread() && !unread)
                unread = row;
        QVERIFY(unread);
        // The body is slow: the row turns read before the service hears of it.
        f.server.setReplyHook([uid = unread->uid()](const ReceivedRequest &r, ScriptedReply &reply) {
            if (isBodyOf(r, int(uid)))
                reply.delayMs = 800;
        });
        MessageReaderModel reader(f.app->c);
        reader.open({unread->uid(), unread->folderId(), QStringLiteral("inbox")});
        auto rowUnread = [&] {
            for (const MessageSummary &row : f.state().items)
                if (row.uid() == unread->uid())
                    return row.isUnread();
            // A missing row counts as unread, so a row that vanished from the list cannot pass as
            // read.
            return true;
        };
        QVERIFY(QTest::qWaitFor([&] { return !rowUnread(); }, 500));
        // The row turned read before any read-mark PATCH went out.
        QVERIFY(f.requests([&](auto &r) { return isPatchOf(r, int(unread->uid())); }).isEmpty());
    }

    void movesGoThroughTheListOrStraightToTheService()
    {
        Fixture f;
        f.start();
        f.open();
        QVERIFY(f.settled());
        const MessageSummary first = f.state().items.at(0);
        const MessageSummary second = f.state().items.at(1);

        MessageReaderModel fromList(f.app->c);
        // Opened with the list's key, the move goes through the list: the row disappears and the
        // service puts the message in the archive.
        fromList.open({first.uid(), first.folderId(), QStringLiteral("inbox")});
        QVERIFY(QTest::qWaitFor([&] { return fromList.present(); }, 5000));
        const ActionResult moved = await(fromList.moveTo(MessageReaderModel::Destination::Archive));
        QVERIFY(moved.ok);
        QVERIFY(std::none_of(f.state().items.begin(), f.state().items.end(),
                             [&](const MessageSummary &r) { return r.uid() == first.uid(); }));
        QCOMPARE(f.server.state().message(f.mailbox(), int(first.uid()))->folderId, QStringLiteral("archive"));

        // Without a list the service is asked directly; its refusal is the text to show.
        MessageReaderModel alone(f.app->c);
        // No list key, so the move asks the service directly and its refusal text comes back in
        // the result.
        alone.open({second.uid(), second.folderId()});
        QVERIFY(QTest::qWaitFor([&] { return alone.present(); }, 5000));
        f.server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (r.path.endsWith(QLatin1String("/messages/move"))) {
                reply.status = 403;
                setBody(reply, QJsonObject{{QStringLiteral("message"), QStringLiteral("Read-only mailbox.")}});
            }
        });
        const ActionResult refused = await(alone.moveTo(MessageReaderModel::Destination::Trash));
        QVERIFY(!refused.ok);
        QCOMPARE(refused.error->message(), QStringLiteral("Read-only mailbox."));
        // An empty hook ends the refusal, and the same move then succeeds.
        f.server.setReplyHook({});
        const ActionResult done = await(alone.moveTo(MessageReaderModel::Destination::Trash));
        QVERIFY(done.ok);
        QCOMPARE(f.server.state().message(f.mailbox(), int(second.uid()))->folderId, QStringLiteral("trash"));
    }

    // A direct move refused after another message took the reader's place is still said.
    void aRefusedDirectMoveIsSaidAfterTheReaderWent()
    {
        Fixture f;
        f.start();
        f.open();
        QVERIFY(f.settled());
        const MessageSummary row = f.state().items.at(1);
        auto reader = std::make_unique<MessageReaderModel>(f.app->c);
        reader->open({row.uid(), row.folderId()});
        QVERIFY(QTest::qWaitFor([&] { return reader->present(); }, 5000));
        f.server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (r.path.endsWith(QLatin1String("/messages/move"))) {
                reply.status = 403;
                reply.delayMs = 200;
                setBody(reply, QJsonObject{{QStringLiteral("message"), QStringLiteral("Read-only mailbox.")}});
            }
        });
        // The move starts and its task is kept, while the reader that started it is destroyed
        // before the delayed refusal arrives.
        QCoro::Task<ActionResult> moving = reader->moveTo(MessageReaderModel::Destination::Trash);
        reader.reset(); // the next message opens in its place
        QVERIFY(!await(std::move(moving)).ok);
        // The task still finishes, and the refusal's text reaches the snack host even though no
        // reader is left to show it.
        QCOMPARE(f.app->c.read(snackHostProvider)->text(), QStringLiteral("Read-only mailbox."));
    }

    void aMessageBeyondTheLoadedListIsMovedDirectly()
    {
        Fixture f;
        f.start();
        f.open();
        QVERIFY(f.settled());
        // An old message, as a search finds it: the list's loaded pages do not have it.
        MailMessage old;
        old.subject = QStringLiteral("From last decade");
        old.bodyPlain = QStringLiteral("old");
        old.from = {QStringLiteral("Arxiv"), QStringLiteral("arxiv@memar-demo.az")};
        old.date = QDateTime(QDate(2012, 5, 1), QTime(9, 0), Qt::UTC);
        const int uid = f.server.state().deliverMail(kNurlan, QStringLiteral("inbox"), old);
        QVERIFY(uid > 0);
        const qsizetype rows = f.state().items.size();
        MessageReaderModel reader(f.app->c);
        // Opened with the inbox list's key, but the list has no row for it, so moves go to the
        // service directly.
        reader.open({uid, QStringLiteral("inbox"), QStringLiteral("inbox")});
        QVERIFY(QTest::qWaitFor([&] { return reader.present(); }, 5000));

        // Refused: the text to show.
        f.server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (r.path.endsWith(QLatin1String("/messages/move"))) {
                reply.status = 403;
                setBody(reply, QJsonObject{{QStringLiteral("message"), QStringLiteral("Read-only mailbox.")}});
            }
        });
        const ActionResult refused = await(reader.moveTo(MessageReaderModel::Destination::Archive));
        QVERIFY(!refused.ok);
        QCOMPARE(refused.error->message(), QStringLiteral("Read-only mailbox."));

        f.server.setReplyHook({});
        const ActionResult done = await(reader.moveTo(MessageReaderModel::Destination::Trash));
        QVERIFY(done.ok);
        QCOMPARE(f.server.state().message(f.mailbox(), uid)->folderId, QStringLiteral("trash"));
        const ReceivedRequest move = f.requests([](auto &r) { return r.path.endsWith(QLatin1String("/messages/move")); }).last();
        // The move request names the folder the message came from, "inbox", in its JSON body.
        QCOMPARE(move.json().value(QStringLiteral("folder")).toString(), QStringLiteral("inbox"));
        // The list's rows are untouched.
        QCOMPARE(f.state().items.size(), rows);
    }

    void linksOpenOnlyForTheirSchemes()
    {
        Fixture f;
        f.start();
        auto opener = std::make_shared<FakeOpener>();
        // Every open from the reader goes to the fake opener, so the test sees exactly what
        // reached the platform.
        f.app->c.overrideWith(urlOpenerProvider, [opener](state::Ref) -> std::shared_ptr<UrlOpener> { return opener; });
        const MailMessage &m = inboxMessage(f, [](const MailMessage &) { return true; });
        MessageReaderModel reader(f.app->c);
        reader.open(refOf(m));
        // mailto links are not handed to the opener. They come out as this signal instead.
        QSignalSpy mailto(&reader, &MessageReaderModel::mailtoRequested);

        QVERIFY(reader.openUrl(QStringLiteral("https://example.az/a")));
        QVERIFY(reader.openUrl(QStringLiteral("tel:+994501234567")));
        // ftp and javascript links return false and never reach the opener, as the comparison of
        // the opened list shows.
        QVERIFY(!reader.openUrl(QStringLiteral("ftp://example.az/x")));
        QVERIFY(!reader.openUrl(QStringLiteral("javascript:alert(1)")));
        QCOMPARE(opener->opened, (QList<QUrl>{QUrl(QStringLiteral("https://example.az/a")), QUrl(QStringLiteral("tel:+994501234567"))}));
        opener->answer = false;
        // An allowed scheme still returns false when the platform cannot open it.
        QVERIFY(!reader.openUrl(QStringLiteral("https://example.az/b")));

        QVERIFY(reader.openUrl(QStringLiteral("mailto:%6Eurlan%40example.az?subject=Hi")));
        QVERIFY(reader.openUrl(QStringLiteral("mailto:")));
        QCOMPARE(mailto.size(), 2);
        // The percent-encoded address arrives decoded and without its query. A bare "mailto:"
        // still fires the signal, with an empty address.
        QCOMPARE(mailto.at(0).at(0).toString(), QStringLiteral("nurlan@example.az"));
        QCOMPARE(mailto.at(1).at(0).toString(), QString());
    }

    void headerFacts_data()
    {
        QTest::addColumn<QJsonArray>("to");
        QTest::addColumn<QJsonArray>("cc");
        QTest::addColumn<QJsonArray>("replyTo");
        QTest::addColumn<bool>("replyAll");
        QTest::addColumn<int>("recipients");
        QTest::addColumn<int>("replyToShown");
        // Builds an address object with only an email field.
        auto a = [](const char *email) { return QJsonObject{{QStringLiteral("email"), QString::fromLatin1(email)}}; };
        QTest::newRow("one recipient") << QJsonArray{a("me@x.az")} << QJsonArray{} << QJsonArray{} << false << 1 << 0;
        QTest::newRow("to and cc") << QJsonArray{a("me@x.az")} << QJsonArray{a("b@x.az")} << QJsonArray{} << true << 2 << 0;
        // An address with no @ is not counted as a recipient.
        QTest::newRow("no @ anywhere") << QJsonArray{a("undisclosed")} << QJsonArray{} << QJsonArray{} << false << 0 << 0;
        // A reply-to equal to the sender, in a different case, is not shown.
        QTest::newRow("reply-to is the sender") << QJsonArray{a("me@x.az")} << QJsonArray{} << QJsonArray{a("SENDER@x.az")}
                                                << false << 1 << 0;
        // A reply-to list holding the sender and another address is shown whole, both entries.
        QTest::newRow("reply-to elsewhere") << QJsonArray{a("me@x.az")} << QJsonArray{}
                                            << QJsonArray{a("sender@x.az"), a("desk@x.az")} << false << 1 << 2;
    }

    void headerFacts()
    {
        QFETCH(QJsonArray, to);
        QFETCH(QJsonArray, cc);
        QFETCH(QJsonArray, replyTo);
        QFETCH(bool, replyAll);
        QFETCH(int, recipients);
        QFETCH(int, replyToShown);
        Fixture f;
        const MailMessage &m = inboxMessage(f, [](const MailMessage &) { return true; });
        // The hook forces a fixed sender and the row's lists, and empties bcc, so only to and cc
        // can count as recipients.
        f.server.setReplyHook([=, uid = m.uid](const ReceivedRequest &r, ScriptedReply &reply) {
            if (!isBodyOf(r, uid))
                return;
            QJsonObject body = bodyOf(reply);
            QJsonObject data = body.value(QStringLiteral("data")).toObject();
            data.insert(QStringLiteral("from"), QJsonObject{{QStringLiteral("email"), QStringLiteral("sender@x.az")}});
            data.insert(QStringLiteral("to"), to);
            data.insert(QStringLiteral("cc"), cc);
            data.insert(QStringLiteral("bcc"), QJsonArray{});
            data.insert(QStringLiteral("reply_to"), replyTo);
            body.insert(QStringLiteral("data"), data);
            setBody(reply, body);
        });
        f.start();
        MessageReaderModel reader(f.app->c);
        reader.open(refOf(m));
        QVERIFY(QTest::qWaitFor([&] { return reader.present() && !reader.loading(); }, 5000));
        QCOMPARE(reader.canReplyAll(), replyAll);
        QCOMPARE(reader.recipientCount(), recipients);
        QCOMPARE(reader.replyToList().size(), replyToShown);
    }

    void sizesAndKindsOfFiles_data()
    {
        QTest::addColumn<QString>("mime");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("icon");
        // The MIME type decides first: image/png gets the picture icon whatever the name.
        QTest::newRow("picture") << QStringLiteral("image/png") << QStringLiteral("a.bin") << QStringLiteral("image_outlined");
        // With a generic type the extension decides, in any case: ".PDF" still gives the PDF icon.
        QTest::newRow("PDF by name") << QStringLiteral("application/octet-stream") << QStringLiteral("Report.PDF")
                                     << QStringLiteral("picture_as_pdf_outlined");
        QTest::newRow("archive") << QString() << QStringLiteral("x.7z") << QStringLiteral("folder_zip_outlined");
        QTest::newRow("sheet") << QString() << QStringLiteral("x.csv") << QStringLiteral("table_chart_outlined");
        QTest::newRow("other") << QStringLiteral("text/plain") << QStringLiteral("notes.txt")
                               << QStringLiteral("insert_drive_file_outlined");
    }

    void sizesAndKindsOfFiles()
    {
        QFETCH(QString, mime);
        QFETCH(QString, name);
        QFETCH(QString, icon);
        // The size and date checks do not depend on the row and are repeated for each one.
        QCOMPARE(attachmentIconName(mime, name), icon);
        QCOMPARE(formatAttachmentSize(1023), QStringLiteral("1023 B"));
        // 1536 bytes is 1.5 KB and is shown as "2 KB": kilobytes are shown whole.
        QCOMPARE(formatAttachmentSize(1536), QStringLiteral("2 KB"));
        // 5×1024×1024 + 100000 = 5342880 bytes, about 5.095 MB, shown with one decimal as "5.1
        // MB".
        QCOMPARE(formatAttachmentSize(5 * 1024 * 1024 + 100000), QStringLiteral("5.1 MB"));
        QCOMPARE(formatFullDate(QDateTime(QDate(2025, 3, 5), QTime(9, 7))), QStringLiteral("05.03.2025, 09:07"));
    }

    // --- attachments -----------------------------------------------------------------------

    void anAttachmentIsDownloadedMarkedAndOpenedOnce()
    {
        Fixture f;
        // Picks an attachment with no content id, which the test treats as a file to open rather
        // than an inline part.
        const MailMessage &m = inboxMessage(f, [](const MailMessage &m) {
            return std::any_of(m.attachments.begin(), m.attachments.end(), [](auto &a) { return a.contentId.isEmpty(); });
        });
        const auto &served = *std::find_if(m.attachments.begin(), m.attachments.end(), [](auto &a) { return a.contentId.isEmpty(); });
        f.start();
        QTemporaryDir folder;
        auto opener = std::make_shared<FakeOpener>();
        auto mark = std::make_shared<FakeMark>();
        // The opener, the download mark and the folder root are all replaced, so the test can see
        // the saved file and what was done with it.
        f.app->c.overrideWith(urlOpenerProvider, [opener](state::Ref) -> std::shared_ptr<UrlOpener> { return opener; });
        f.app->c.overrideWith(downloadMarkProvider, [mark](state::Ref) -> std::shared_ptr<DownloadMark> { return mark; });
        f.app->c.overrideWithValue(attachmentRootProvider, folder.path());
        // The download is held 300 ms, so the second tap below lands while the first is still
        // busy.
        f.server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (r.path.contains(QLatin1String("/attachments/")))
                reply.delayMs = 300;
        });
        const Attachment attachment(Attachment::Fields{.id = served.id, .name = served.name});
        const QString key = attachmentKey(m.folderId, m.uid, served.id);

        // The task is not awaited yet. Its key already shows as busy on the next lines.
        QCoro::Task<std::optional<QString>> first = openMailAttachment(f.app->c, attachment, m.folderId, m.uid);
        AttachmentOpenerModel view(f.app->c);
        QCOMPARE(view.busyKeys(), QStringList{key});
        // A second tap while it downloads does nothing.
        QCOMPARE(await(openMailAttachment(f.app->c, attachment, m.folderId, m.uid)), std::optional<QString>());
        // An empty optional means success: no failure text to show. After it the busy set is empty
        // again.
        QCOMPARE(await(std::move(first)), std::optional<QString>());
        QVERIFY(f.app->c.read(openingAttachmentsProvider).isEmpty());

        QCOMPARE(f.requests([](auto &r) { return r.path.contains(QLatin1String("/attachments/")); }).size(), 1);
        QCOMPARE(opener->opened.size(), 1);
        const QString path = opener->opened.first().toLocalFile();
        // The file is saved under the mailbox's own folder, under the cleaned name, with the
        // served bytes, and that one path is marked.
        QVERIFY(path.startsWith(accountAttachmentFolder(folder.path(), kNurlan) + u'/'));
        QCOMPARE(QFileInfo(path).fileName(), cleanAttachmentName(served.name));
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), served.data);
        QCOMPARE(mark->marked, QStringList{path});
    }

    // The busy set is the mailbox's: another mailbox's message of the same folder, number
    // and attachment is neither shown busy nor refused as already opening.
    void anAttachmentIsBusyOnlyForItsMailbox()
    {
        Fixture f;
        const MailMessage &m = inboxMessage(f, [](const MailMessage &m) { return !m.attachments.isEmpty(); });
        f.start();
        QTemporaryDir folder;
        auto opener = std::make_shared<FakeOpener>();
        f.app->c.overrideWith(urlOpenerProvider, [opener](state::Ref) -> std::shared_ptr<UrlOpener> { return opener; });
        f.app->c.overrideWithValue(attachmentRootProvider, folder.path());
        f.server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (r.path.contains(QLatin1String("/attachments/")))
                reply.delayMs = 300;
        });
        const Attachment attachment(Attachment::Fields{.id = m.attachments.first().id, .name = QStringLiteral("x.pdf")});
        AttachmentOpenerModel view(f.app->c);
        // The first open starts under the first identity and shows as busy.
        QCoro::Task<std::optional<QString>> first = openMailAttachment(f.app->c, attachment, m.folderId, m.uid);
        QCOMPARE(view.busyKeys().size(), 1);
        f.app->signIn(kRashad);
        // After the identity changes, the view shows the new mailbox's busy set, which is empty.
        QVERIFY(view.busyKeys().isEmpty());
        // The same folder, uid and attachment under the new mailbox is not refused as already
        // opening, so two downloads go out.
        QCoro::Task<std::optional<QString>> second = openMailAttachment(f.app->c, attachment, m.folderId, m.uid);
        QCOMPARE(view.busyKeys().size(), 1);
        await(std::move(first));
        await(std::move(second));
        QCOMPARE(f.requests([](auto &r) { return r.path.contains(QLatin1String("/attachments/")); }).size(), 2);
        QVERIFY(f.app->c.read(openingAttachmentsProvider).isEmpty());
    }

    void attachmentFailuresBecomeTexts_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("text");
        QTest::newRow("refused") << QStringLiteral("refused") << QStringLiteral("Attachment not found.");
        QTest::newRow("no application") << QStringLiteral("no app") << QStringLiteral("No app found to open this file.");
        QTest::newRow("no folder") << QStringLiteral("no folder") << QStringLiteral("Could not download the attachment.");
        QTest::newRow("a program") << QStringLiteral("program")
                                   << QStringLiteral("This file type can't be opened here, because it could run a program.");
    }

    void attachmentFailuresBecomeTexts()
    {
        QFETCH(QString, failure);
        QFETCH(QString, text);
        Fixture f;
        const MailMessage &m = inboxMessage(f, [](const MailMessage &m) { return !m.attachments.isEmpty(); });
        f.start();
        QTemporaryDir folder;
        auto opener = std::make_shared<FakeOpener>();
        // Only the "no app" row makes the platform refuse to open the file.
        opener->answer = failure != u"no app";
        f.app->c.overrideWith(urlOpenerProvider, [opener](state::Ref) -> std::shared_ptr<UrlOpener> { return opener; });
        // A file where the folder should be.
        QFile blocker(folder.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        f.app->c.overrideWithValue(attachmentRootProvider,
                                   failure == u"no folder" ? blocker.fileName() + QStringLiteral("/sub") : folder.path());
        // "999" is taken as an id the service does not have, so the download is refused with the
        // not-found text.
        const QString id = failure == u"refused" ? QStringLiteral("999") : m.attachments.first().id;
        // The trailing dot and space do not hide the executable extension. Such a name is refused
        // with the program text.
        const QString name = failure == u"program" ? QStringLiteral("setup.EXE. ") : QStringLiteral("x.pdf");
        const Attachment attachment(Attachment::Fields{.id = id, .name = name});
        QCOMPARE(await(openMailAttachment(f.app->c, attachment, m.folderId, m.uid)), std::optional<QString>(text));
        // Whatever the failure, nothing is left in the busy set.
        QVERIFY(f.app->c.read(openingAttachmentsProvider).isEmpty());
        if (failure == u"program") // refused before anything is downloaded
            QVERIFY(f.requests([](auto &r) { return r.path.contains(QLatin1String("/attachments/")); }).isEmpty());
    }
};

// QTEST_MAIN creates the application object and runs each private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestReader)
#include "tst_reader.moc"
