// Playing a voice message against the stand-in: a local recording opens as it is, a
// download is kept per identity in its private folder and reused while its file exists,
// taps while it downloads are ignored, failures say so and leave nothing, and the folder
// goes with the mailbox or the company session.
#include "AuthFixture.h"

#include "core/platform/AttachmentFiles.h"
#include "core/platform/UrlOpener.h"
#include "core/widgets/states/SnackHost.h"
#include "features/chat/VoiceBubbleModel.h"
#include "features/chat/VoicePlayer.h"
#include "features/chat/Waveform.h"

#include "DemoState.h"
#include "QmlTaskResult.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <limits>

using namespace sovra;
using namespace authtest;
using sovra::testing::await;

namespace {

// The failure texts the player gives, compared with both the tap's result and the snack bar.
const QString kPlayFailed = QStringLiteral("Could not play the voice message.");
const QString kNoApp = QStringLiteral("No app found to open this file.");

// Records each opened URL as a local path; works is the return value, and false reads as no
// application able to open the file.
struct FakeOpener : UrlOpener {
    QStringList opened;
    bool works = true;
    bool open(const QUrl &url) override
    {
        opened << url.toLocalFile();
        return works;
    }
};

// Writes its own bytes to the target in place of a server download and records each id asked for;
// a failed open or a short write throws.
struct BytesLoader : VoiceLoader {
    QByteArray bytes = "loader's recording";
    QList<qint64> asked;
    QCoro::Task<void> download(qint64 id, FileTarget target) override
    {
        asked << id;
        QFile f(target.path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write");
        co_return;
    }
};

// The path's permission bits (the low twelve of st_mode) by lstat, so a symlink is not followed;
// -1 when it cannot be examined.
int modeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// A file that cannot be opened yields a marker no recording matches, so a missing file fails the
// comparison.
QByteArray contentsOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

/// One run against the stand-in with its downloads in a folder of its own and an opener
/// that only records.
struct Player {
    standin::StandinServer server;
    QTemporaryDir dir;
    // A subfolder that does not exist yet, so a test can check that nothing was created under it.
    QString root = dir.filePath(QStringLiteral("cache/attachments"));
    std::shared_ptr<FakeOpener> opener = std::make_shared<FakeOpener>();
    std::unique_ptr<App> app;
    int delayMs = 0;
    int failStatus = 0;

    Player()
    {
        server.listenLoopback(0);
        app = std::make_unique<App>(server, std::make_shared<MemoryProtectedStore>(), [this](state::Container &c) {
            c.overrideWithValue(attachmentRootProvider, root);
            c.overrideWith(urlOpenerProvider, [this](state::Ref) -> std::shared_ptr<UrlOpener> { return opener; });
        });
        // For /chat-file/ requests only: delay by delayMs and, when failStatus is non-zero,
        // replace the reply with that status, no headers and a JSON error body; both are read per
        // request, so a test changes them between taps.
        server.setReplyHook([this](const standin::ReceivedRequest &r, standin::ScriptedReply &reply) {
            if (!r.path.contains(QLatin1String("/chat-file/")))
                return;
            reply.delayMs = delayMs;
            if (failStatus) {
                reply.status = failStatus;
                reply.headers.clear();
                reply.body = R"({"message":"Storage is down."})";
            }
        });
        // A failed restore marks the test failed and returns from the constructor early.
        QVERIFY(app->restored());
    }

    state::Container &c() { return app->c; }
    std::shared_ptr<VoicePlayer> player() { return c().read(audioPlayerProvider); }
    std::optional<qint64> loading() { return c().read(loadingMessageProvider); }

    /// A stored voice message between the two addresses.
    const standin::ChatMessage &voiceBetween(const QString &a, const QString &b)
    {
        // The first stored voice message with audio between a and b in either direction; without
        // one the run aborts.
        for (const standin::ChatMessage &m : server.state().chat)
            if (m.kind == QLatin1String("voice") && !m.audio.isEmpty()
                && ((m.from == a && m.to == b) || (m.from == b && m.to == a)))
                return m;
        qFatal("the demo has no voice message between %s and %s", qPrintable(a), qPrintable(b));
    }

    // Counts requests ending in /chat-file/<id>; endsWith keeps id 1 from also counting
    // /chat-file/12.
    int fileRequests(qint64 id) const
    {
        int n = 0;
        for (const auto &r : server.requests())
            n += r.path.endsWith(QStringLiteral("/chat-file/%1").arg(id)) ? 1 : 0;
        return n;
    }

    /// Toggles with the default download; the text of the failure, "" when none.
    QString toggle(qint64 id, std::optional<QString> localPath = std::nullopt, std::optional<QString> token = std::nullopt)
    {
        // Awaits a toggle with the usual chat-file download, passing localPath to the player and
        // token to the download; an ApiError becomes its message, success the empty string.
        try {
            await(player()->toggle(id, chatFileDownload(c(), id, token), localPath));
        } catch (const ApiError &e) {
            return e.message();
        }
        return {};
    }
};

} // namespace

class TestVoicePlayer : public QObject {
    Q_OBJECT
private slots:
    void theWaveformsBars_data()
    {
        QTest::addColumn<qint64>("seed");
        QTest::addColumn<double>("progress");
        QTest::addColumn<QList<int>>("firstHeights");
        QTest::addColumn<int>("activeBars");
        // Columns: seed, progress, the first four bar heights, and how many bars are in the active
        // colour. With 26 bars, 0.5 gives 13, 0.99 gives 25 (25.74 rounded down) and 0.04 gives 1
        // (1.04).
        QTest::newRow("seed 0, nothing played") << qint64(0) << 0.0 << QList<int>{5, 18, 17, 16} << 0;
        QTest::newRow("seed 5, half played") << qint64(5) << 0.5 << QList<int>{12, 11, 10, 9} << 13;
        QTest::newRow("pending message, all played") << qint64(-3) << 1.0 << QList<int>{12, 11, 10, 9} << 26;
        QTest::newRow("just short of a bar") << qint64(-8) << 0.99 << QList<int>{5, 18, 17, 16} << 25;
        QTest::newRow("largest id") << std::numeric_limits<qint64>::max() << 0.04 << QList<int>{12, 11, 10, 9} << 1;
    }

    void theWaveformsBars()
    {
        QFETCH(qint64, seed);
        QFETCH(double, progress);
        QFETCH(QList<int>, firstHeights);
        QFETCH(int, activeBars);
        for (int i = 0; i < firstHeights.size(); ++i)
            QCOMPARE(Waveform::barHeight(seed, i), firstHeights[i]);

        // Painted at 132 by 22 into a transparent image so each bar's column can be sampled.
        Waveform wave;
        wave.setSize(QSizeF(132, 22));
        wave.setSeed(seed);
        wave.setProgress(progress);
        const QColor active(Qt::red);
        const QColor idle(Qt::blue);
        wave.setActive(active);
        wave.setIdle(idle);
        QImage image(132, 22, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            wave.paint(&painter);
        }
        // 26 equal slots of about 5.08 px, with x at a slot's centre: bar 0 at int(2.54) = 2, bar
        // 1 at int(7.62) = 7.
        const double slot = 132.0 / 26;
        for (int i = 0; i < 26; ++i) {
            const int x = int(i * slot + slot / 2);
            const int h = Waveform::barHeight(seed, i);
            QVERIFY2(h >= 5 && h <= 18, qPrintable(QString::number(h)));
            // Centred in the row, in its colour, as high as its height.
            QCOMPARE(image.pixelColor(x, 11).rgb(), (i < activeBars ? active : idle).rgb());
            // Mostly opaque pixels in the column must match the height within one, allowing for
            // antialiased ends.
            int painted = 0;
            for (int y = 0; y < 22; ++y)
                painted += image.pixelColor(x, y).alpha() > 127 ? 1 : 0;
            QVERIFY2(qAbs(painted - h) <= 1, qPrintable(QStringLiteral("bar %1: %2 against %3").arg(i).arg(painted).arg(h)));
            // The gap between bars stays empty.
            QCOMPARE(image.pixelColor(int(i * slot), 11).alpha() < 128, true);
        }
    }

    void aLocalRecordingOpensAsItIs()
    {
        Player p;
        p.app->signIn(kNurlan);
        const QString local = p.dir.filePath(QStringLiteral("sovra-voice-1700000000000.m4a"));
        QFile f(local);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("mine") == 4);
        f.close();

        // A local path is opened as given: no request, and the attachment root is never created.
        QCOMPARE(p.toggle(-3, local), QString());
        QCOMPARE(p.opener->opened, QStringList{local});
        QCOMPARE(p.fileRequests(-3), 0);
        QVERIFY(!QFileInfo::exists(p.root));

        // A local recording that has gone says so, and downloads nothing in its place.
        QVERIFY(QFile::remove(local));
        // Once the local file is removed, the toggle fails with kPlayFailed and neither opens nor
        // downloads.
        QCOMPARE(p.toggle(-3, local), kPlayFailed);
        QCOMPARE(p.opener->opened.size(), 1);
        QCOMPARE(p.fileRequests(-3), 0);
    }

    void aDownloadIsKeptPrivatelyAndReusedWhileItsFileExists()
    {
        Player p;
        p.app->signIn(kNurlan);
        const standin::ChatMessage &voice = p.voiceBetween(kNurlan, kRashad);

        // The first toggle downloads once and opens a file named after the message id;
        // downloadedFile finds it from the address upper-cased, so the lookup ignores case.
        QCOMPARE(p.toggle(voice.id), QString());
        QCOMPARE(p.fileRequests(voice.id), 1);
        QCOMPARE(p.opener->opened.size(), 1);
        const QString file = p.opener->opened.last();
        QCOMPARE(QFileInfo(file).fileName(), QStringLiteral("sovra-voice-%1.m4a").arg(voice.id));
        QCOMPARE(contentsOf(file), voice.audio);
        QCOMPARE(p.player()->downloadedFile(kNurlan.toUpper(), voice.id), file);

        // In the identity's own folder, which names no address; owner-only all the way.
        const QString folder = accountAttachmentFolder(p.root, kNurlan);
        QVERIFY(file.startsWith(folder + u'/'));
        QVERIFY(!file.contains(QLatin1String("nurlan")));
        for (const QString &path : {p.root, folder, QFileInfo(file).absolutePath()})
            QCOMPARE(modeOf(path), 0700);
        QCOMPARE(modeOf(file), 0600);

        // Again: the same file, no request.
        QCOMPARE(p.toggle(voice.id), QString());
        QCOMPARE(p.fileRequests(voice.id), 1);
        QCOMPARE(p.opener->opened, QStringList({file, file}));

        // Its file removed meanwhile: fetched again into the same place.
        QVERIFY(QFile::remove(file));
        // With the kept file removed, the next toggle requests it again and writes it to the same
        // path.
        QCOMPARE(p.toggle(voice.id), QString());
        QCOMPARE(p.fileRequests(voice.id), 2);
        QCOMPARE(p.opener->opened.last(), file);
        QCOMPARE(contentsOf(file), voice.audio);
        QCOMPARE(p.loading(), std::nullopt);
    }

    void tapsWhileItDownloadsAreIgnored()
    {
        Player p;
        p.app->signIn(kNurlan);
        const qint64 id = p.voiceBetween(kNurlan, kRashad).id;
        // Downloads are held 400 ms, so the first toggle is still running when checked, and the
        // loading provider already holds its id.
        p.delayMs = 400;

        QCoro::Task<void> first = p.player()->toggle(id, chatFileDownload(p.c(), id, std::nullopt), std::nullopt);
        QCOMPARE(p.loading(), std::optional<qint64>(id));
        // The second tap ends at once, without a download of its own or an opening.
        QCOMPARE(p.toggle(id), QString());
        QCOMPARE(p.loading(), std::optional<qint64>(id));
        await(std::move(first));
        QCOMPARE(p.loading(), std::nullopt);
        QCOMPARE(p.fileRequests(id), 1);
        QCOMPARE(p.opener->opened.size(), 1);
    }

    void failuresSaySoAndLeaveNothing_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("missing");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("text");
        // Three failures: a 503 from the file endpoint, an id the server does not know (987654),
        // and an opener that returns false; the first two give kPlayFailed, the last kNoApp.
        QTest::newRow("service failure") << 503 << false << true << kPlayFailed;
        QTest::newRow("unknown message") << 0 << true << true << kPlayFailed;
        QTest::newRow("no application") << 0 << false << false << kNoApp;
    }

    void failuresSaySoAndLeaveNothing()
    {
        QFETCH(int, status);
        QFETCH(bool, missing);
        QFETCH(bool, opens);
        QFETCH(QString, text);
        Player p;
        p.app->signIn(kNurlan);
        const qint64 id = missing ? 987654 : p.voiceBetween(kNurlan, kRashad).id;
        p.failStatus = status;
        p.opener->works = opens;

        // Through the bubble, as a tap: the result and the snack bar say the same.
        VoiceBubbleModel bubble(p.c());
        ChatMessage::Fields fields;
        fields.id = id;
        fields.kind = QStringLiteral("voice");
        fields.durationMs = 4200;
        bubble.setMessage(QVariant::fromValue(ChatMessage(fields)));
        // Through VoiceBubbleModel, as a tap: the result fails with the text, the snack host shows
        // the same text, and loading is cleared in both the provider and the bubble.
        const ActionResult result = testing::qmlTaskResult(bubble.toggle());
        QVERIFY(!result.ok && result.error);
        QCOMPARE(result.error->message(), text);
        const std::shared_ptr<SnackHost> snacks = p.c().read(snackHostProvider);
        QVERIFY(snacks->isOpen());
        QCOMPARE(snacks->text(), text);
        QCOMPARE(p.loading(), std::nullopt);
        QVERIFY(!bubble.loading());

        // Nothing half-written stays; a recording that was got stays for the next tap.
        const QStringList left = QDir(accountAttachmentFolder(p.root, kNurlan))
                                     .entryList(QDir::Files | QDir::NoDotAndDotDot);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));

        // The next tap tries again.
        p.failStatus = 0;
        p.opener->works = true;
        // A known message plays on retry; in the no-app row the failed opening was already
        // recorded, so the count reaches 2.
        if (!missing) {
            QCOMPARE(p.toggle(id), QString());
            QCOMPARE(p.opener->opened.size(), opens ? 1 : 2);
        }
    }

    void aLoaderOrATokenReplacesTheActiveClient()
    {
        Player p;
        // Two identities signed in, the second active; a loader set on the bubble is used in place
        // of the server, so the bogus token is never sent and no /chat-file/ request is made.
        p.app->signIn(kRashad);
        p.app->signIn(kNurlan);
        const standin::ChatMessage &voice = p.voiceBetween(kNurlan, kRashad);
        ChatMessage::Fields fields;
        fields.id = voice.id;
        fields.kind = QStringLiteral("voice");
        VoiceBubbleModel bubble(p.c());
        bubble.setMessage(QVariant::fromValue(ChatMessage(fields)));

        // A loader of its own: no request to the chat's file, and the token goes unused.
        BytesLoader loader;
        bubble.setLoader(QVariant::fromValue(&loader));
        bubble.setToken(QStringLiteral("not a token"));
        QVERIFY(testing::qmlTaskResult(bubble.toggle()).ok);
        QCOMPARE(loader.asked, QList<qint64>{voice.id});
        QCOMPARE(p.fileRequests(voice.id), 0);
        QCOMPARE(contentsOf(p.opener->opened.last()), loader.bytes);

        // A token given goes with the request instead of the active mailbox's.
        const QString other = p.app->tokenOf(kRashad);
        QVERIFY(!other.isEmpty() && other != p.app->tokenOf(kNurlan));
        // The kept file is removed so the next tap downloads again; with the loader cleared, the
        // request carries the given token rather than the active identity's.
        QVERIFY(QFile::remove(p.opener->opened.last()));
        bubble.setLoader(QVariant());
        bubble.setToken(other);
        QVERIFY(testing::qmlTaskResult(bubble.toggle()).ok);
        QCOMPARE(p.fileRequests(voice.id), 1);
        QCOMPARE(p.server.lastRequest().bearerToken(), other.toUtf8());
        QCOMPARE(contentsOf(p.opener->opened.last()), voice.audio);
    }

    void aDownloadThatEndsAfterASwitchIsNotOpened()
    {
        Player p;
        p.app->signIn(kRashad);
        p.app->signIn(kNurlan);
        const qint64 id = p.voiceBetween(kNurlan, kRashad).id;
        // The active identity switches during a 400 ms download: the tap completes without
        // opening, loading is cleared, and the file is kept only under the identity it was fetched
        // for.
        p.delayMs = 400;
        QCoro::Task<void> tap = p.player()->toggle(id, chatFileDownload(p.c(), id, std::nullopt), std::nullopt);
        await(p.app->auth()->switchTo(kRashad));
        await(std::move(tap));
        QVERIFY(p.opener->opened.isEmpty());
        QCOMPARE(p.loading(), std::nullopt);
        // Kept for the mailbox it was fetched for.
        QVERIFY(QFileInfo::exists(p.player()->downloadedFile(kNurlan, id)));
        QVERIFY(p.player()->downloadedFile(kRashad, id).isEmpty());
    }

    void eachIdentityHasItsOwnFilesAndTheyGoWithIt()
    {
        Player p;
        p.app->signIn(kRashad);
        const standin::ChatMessage &voice = p.voiceBetween(kNurlan, kRashad);
        QCOMPARE(p.toggle(voice.id), QString());
        const QString rashads = p.opener->opened.last();

        // The same message for another identity: its own download, in its own folder.
        p.app->signIn(kNurlan);
        QCOMPARE(p.toggle(voice.id), QString());
        QCOMPARE(p.fileRequests(voice.id), 2);
        const QString nurlans = p.opener->opened.last();
        QVERIFY(nurlans != rashads);
        QVERIFY(nurlans.startsWith(accountAttachmentFolder(p.root, kNurlan) + u'/'));
        QVERIFY(rashads.startsWith(accountAttachmentFolder(p.root, kRashad) + u'/'));

        // Signing out takes the mailbox's folder, not the other's.
        await(p.app->auth()->logout());
        QVERIFY(!QFileInfo::exists(accountAttachmentFolder(p.root, kNurlan)));
        QVERIFY(QFileInfo::exists(rashads));
        // Removing a mailbox that is not active does the same.
        p.app->signIn(kNurlan);
        // Removing an identity that is not active removes its folder too.
        await(p.app->auth()->removeAccount(kRashad));
        QVERIFY(!QFileInfo::exists(accountAttachmentFolder(p.root, kRashad)));
    }

    void theCompanySessionsFilesGoWhenItEnds()
    {
        Player p;
        // The company login leaves no active mailbox; the toggle passes the company session's
        // token, and the file still lands in that address's folder.
        QVERIFY(await(p.app->company()->loginWithCorvana(kNurlan, QStringLiteral("corvana-demo-1"))));
        QVERIFY(!p.app->s().activeEmail);
        const qint64 id = p.voiceBetween(kNurlan, kRashad).id;
        // The company view passes the company session's token.
        QCOMPARE(p.toggle(id, std::nullopt, p.app->s().company->token()), QString());
        const QString file = p.opener->opened.last();
        QVERIFY(file.startsWith(accountAttachmentFolder(p.root, kNurlan) + u'/'));

        // Ending the company session signs out and deletes the folder.
        await(p.app->auth()->logoutCompany());
        QCOMPARE(p.app->s().stage, AuthStage::loggedOut);
        QVERIFY(!QFileInfo::exists(accountAttachmentFolder(p.root, kNurlan)));

        // An address that is also a stored mailbox keeps its files until the mailbox leaves.
        p.app->signIn(kNurlan);
        QVERIFY(await(p.app->company()->loginWithCorvana(kNurlan, QStringLiteral("corvana-demo-1"))));
        QCOMPARE(p.toggle(id), QString());
        await(p.app->auth()->logoutCompany());
        QVERIFY(!p.app->s().company);
        QVERIFY(QFileInfo::exists(p.opener->opened.last()));
    }
};

QTEST_MAIN(TestVoicePlayer)
#include "tst_voice_player.moc"
