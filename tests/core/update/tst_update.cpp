// The desktop update: the offer of a version document, the hourly check, and the
// installer run with its safety checks.
#include "core/api/models/FormatError.h"
#include "core/platform/ProcessLauncher.h"
#include "core/update/DesktopUpdate.h"
#include "core/update/UpdateStatusModel.h"

#include "StandinServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <stdexcept>

using namespace sovra;
using namespace std::chrono_literals;
using standin::ScriptedReply;
using standin::StandinServer;

namespace {

// Records the program and arguments of the last startDetached call and answers with startResult.
// exitApplication stores the code instead of quitting, so exitCode stays -1 until the update run
// asks the application to exit. The tests use -1 to mean "not exited yet".
struct FakeLauncher : ProcessLauncher {
    QString program;
    QStringList arguments;
    int exitCode = -1;
    // Setting this to false makes the launch fail after download and verification, which
    // installerNotStartedLeavesNoFolder relies on.
    bool startResult = true;
    bool startDetached(const QString &p, const QStringList &a) override
    {
        program = p;
        arguments = a;
        return startResult;
    }
    void exitApplication(int code) override { exitCode = code; }
};

// Stores the path and publisher it was asked about before it answers, so they can be checked even
// when it throws. It either throws (breaksDown) or returns accept.
struct FakeVerifier : CodeSignatureVerifier {
    bool accept = true;
    bool breaksDown = false;
    QString checkedPath, checkedPublisher;
    QCoro::Task<bool> verify(const QString &path, const QString &publisher) override
    {
        checkedPath = path;
        checkedPublisher = publisher;
        // The exception leaves the coroutine and reaches whoever awaits the task.
        // installerRunRefusals expects that run to end as failed, not refused.
        if (breaksDown)
            throw std::runtime_error("the signature check broke down");
        co_return accept;
    }
};

struct Fixture {
    StandinServer server;
    state::Container c;
    std::shared_ptr<FakeLauncher> launcher = std::make_shared<FakeLauncher>();
    std::shared_ptr<FakeVerifier> verifier = std::make_shared<FakeVerifier>();
    UpdateConfig config;

    Fixture()
    {
        // Port 0 lets the system pick a free port. baseUrl carries that port, so the manifest
        // address can only be built after listen.
        server.listenLoopback(0);
        config.manifestUrl = QUrl(server.baseUrl().toString() + QStringLiteral("/desktop/version.json"));
        config.requireHttps = false; // the stand-in speaks plain HTTP on loopback
        config.allowedHosts = {QStringLiteral("dl.example"), QStringLiteral("127.0.0.1")};
        config.publisher = QStringLiteral("Sovra");
        // Offers need a manifest build above 41. appVersionIsTheInstalledVersion expects "1.4.2"
        // back without any request.
        config.installedVersion = QStringLiteral("1.4.2");
        config.installedBuild = QStringLiteral("41");
        c.overrideWith(updateConfigProvider, [this](state::Ref) { return config; });
        c.overrideWith(processLauncherProvider, [this](state::Ref) -> std::shared_ptr<ProcessLauncher> { return launcher; });
        c.overrideWith(signatureVerifierProvider, [this](state::Ref) -> std::shared_ptr<CodeSignatureVerifier> { return verifier; });
    }
    // Queues one reply on the scripted server. checkRunsAgainAfterTheInterval relies on queued
    // replies being served in the order they were queued.
    void manifest(const QByteArray &body, int status = 200)
    {
        ScriptedReply r;
        r.status = status;
        r.body = body;
        server.enqueue(r);
    }
    // Invalidates first so a fresh request goes out even when a value is cached, then reads once
    // to start the load. It polls until isLoading is false and returns the settled value. An empty
    // optional means "no offer". After a failed fetch the previous offer is still there (see
    // checkKeepsLastOfferOnFailureAndClearsItOnNothing).
    std::optional<DesktopUpdate> check()
    {
        c.invalidate(desktopUpdateProvider);
        c.read(desktopUpdateProvider);
        // qFatal aborts the whole test program rather than failing only the current test.
        if (!QTest::qWaitFor([&] { return !c.read(desktopUpdateProvider).isLoading; }, 5000))
            qFatal("the update check did not settle");
        return *c.read(desktopUpdateProvider).value;
    }
    // Builds an address on the scripted server, used for installer downloads.
    QString url(const QString &path) const { return server.baseUrl().toString() + path; }
};

} // namespace

class TestUpdate : public QObject {
    Q_OBJECT
private slots:
    // A build is offered only when it is strictly above the installed one and windows_url is
    // present and non-empty: 42 over 41 is offered, 41 and 40 are not. The "older" row has no
    // version field at all. The last row expects an unparsable installed build to come out at 0 or
    // less, so a manifest build of 1 still counts as newer.
    void offer_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<qint64>("installed");
        QTest::addColumn<bool>("offered");
        QTest::newRow("newer") << QByteArray("{\"version\":\"1.5.0\",\"build\":42,\"windows_url\":\"https://x/a.exe\"}") << 41ll << true;
        QTest::newRow("same") << QByteArray("{\"version\":\"1.5.0\",\"build\":41,\"windows_url\":\"https://x/a.exe\"}") << 41ll << false;
        QTest::newRow("older") << QByteArray("{\"build\":40,\"windows_url\":\"https://x/a.exe\"}") << 41ll << false;
        QTest::newRow("no url") << QByteArray("{\"build\":42}") << 41ll << false;
        QTest::newRow("empty url") << QByteArray("{\"build\":42,\"windows_url\":\"\"}") << 41ll << false;
        QTest::newRow("installed unreadable counts as 0") << QByteArray("{\"build\":1,\"windows_url\":\"https://x/a.exe\"}") << installedBuildNumber(QStringLiteral("1.2b")) << true;
    }
    void offer()
    {
        QFETCH(QByteArray, document);
        QFETCH(qint64, installed);
        QFETCH(bool, offered);
        const auto u = parseDesktopUpdate(QJsonDocument::fromJson(document).object(), installed);
        QCOMPARE(u.has_value(), offered);
        // Only the "newer" row has field values worth checking.
        if (u && QByteArray(QTest::currentDataTag()) == "newer") {
            QCOMPARE(u->version(), QStringLiteral("1.5.0"));
            QCOMPARE(u->build(), 42);
            QCOMPARE(u->fileName(), QStringLiteral("a.exe"));
        }
    }

    // A build sent as the string "42" is a type error in the document and throws FormatError. A
    // missing address, by contrast, only yields no offer.
    void buildAsTextIsAFormatFailure()
    {
        QVERIFY_THROWS_EXCEPTION(FormatError, parseDesktopUpdate(QJsonDocument::fromJson("{\"build\":\"42\"}").object(), 1));
    }

    // Build 42 is offered first. The request goes to the manifest path and carries no
    // Authorization header. A non-JSON body, a text build and a 503 each leave the last offer at
    // 42. Only a well-formed manifest whose build (41) is not above the installed 41 clears the
    // offer.
    void checkKeepsLastOfferOnFailureAndClearsItOnNothing()
    {
        Fixture f;
        f.manifest("{\"version\":\"2.0\",\"build\":42,\"windows_url\":\"https://dl.example/s.exe\",\"notes\":\"x\"}");
        QCOMPARE(f.check()->build(), 42);
        QCOMPARE(f.server.lastRequest().rawPath, QByteArray("/desktop/version.json"));
        QVERIFY(!f.server.lastRequest().hasHeader("Authorization"));
        f.manifest("<html>", 200);
        QCOMPARE(f.check()->build(), 42); // not JSON: the offer stays
        f.manifest("{\"build\":\"43\"}");
        QCOMPARE(f.check()->build(), 42); // "build" as text: the offer stays
        f.manifest("{}", 503);
        QCOMPARE(f.check()->build(), 42);
        f.manifest("{\"build\":41,\"windows_url\":\"https://dl.example/s.exe\"}");
        QVERIFY(!f.check().has_value()); // nothing newer clears it
    }

    // The check drops offers whose address the installer run would refuse outright: a scheme other
    // than http(s), a host outside allowedHosts, or plain http while requireHttps is set.
    void checkOffersNothingThatCouldNeverInstall_data()
    {
        QTest::addColumn<bool>("requireHttps");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("offered");
        QTest::newRow("plain http where https is required") << true << "http://dl.example/s.exe" << false;
        QTest::newRow("host not allowed") << false << "https://elsewhere.example/s.exe" << false;
        QTest::newRow("not a web address") << false << "ftp://dl.example/s.exe" << false;
        QTest::newRow("allowed https host") << true << "https://dl.example/s.exe" << true;
    }
    void checkOffersNothingThatCouldNeverInstall()
    {
        QFETCH(bool, requireHttps);
        QFETCH(QString, address);
        QFETCH(bool, offered);
        Fixture f;
        // Set before check(), because the config override is read when the provider loads.
        f.config.requireHttps = requireHttps;
        f.manifest(QStringLiteral("{\"build\":42,\"windows_url\":\"%1\"}").arg(address).toUtf8());
        QCOMPARE(f.check().has_value(), offered);
    }

    void statusViewModelFollowsTheCheckAndStartsTheRun()
    {
        // What the banner and the credit note bind to: the offer (kept while a later check
        // runs), the installed version, and the run it starts.
        Fixture f;
        // Constructing the model starts a check of its own on the container.
        UpdateStatusModel status(f.c);
        // Counts offerChanged emissions over the whole test.
        QSignalSpy changed(&status, &UpdateStatusModel::offerChanged);
        // The first check (the status's own, answered by the stand-in's demo manifest) ends
        // before the scripted one, so that it cannot take the scripted answer.
        QTRY_VERIFY(!f.c.read(desktopUpdateProvider).isLoading);
        f.manifest("{\"version\":\"2.0\",\"build\":42,\"windows_url\":\"https://dl.example/s.exe\"}");
        f.check();
        QVERIFY(status.hasOffer());
        QCOMPARE(status.offerVersion(), QStringLiteral("2.0"));
        QCOMPARE(status.offerBuild(), 42);
        QVERIFY(changed.count() > 0);
        // The installed version arrives asynchronously through its own provider, hence the
        // retrying comparison.
        QTRY_COMPARE(status.version(), QStringLiteral("1.4.2"));
        QCOMPARE(status.stage(), UpdateStatusModel::Stage::Idle);
        // A run of build 42 that can never succeed (its address is not a web address) is
        // refused for good: the offer of that build goes, and stays gone after the next check.
        status.install(QVariant::fromValue(DesktopUpdate(QStringLiteral("2.0"), 42, QStringLiteral("ftp://dl.example/s.exe"))));
        // Refused is reached asynchronously. Once the run is refused, the model drops the offer
        // for that build.
        QTRY_COMPARE(status.stage(), UpdateStatusModel::Stage::Refused);
        QVERIFY(!status.hasOffer());
        f.manifest("{\"version\":\"2.0\",\"build\":42,\"windows_url\":\"https://dl.example/s.exe\"}");
        // The manifest offers build 42 again, but the model still hides it because that build was
        // refused for good.
        f.check();
        QVERIFY(!status.hasOffer());
        // A later build is offered again.
        f.manifest("{\"version\":\"2.1\",\"build\":43,\"windows_url\":\"https://dl.example/s.exe\"}");
        // Build 43 is not the refused build, so it is shown again.
        f.check();
        QCOMPARE(status.offerBuild(), 43);
        f.manifest("{\"build\":41,\"windows_url\":\"https://dl.example/s.exe\"}");
        // Build 41 is not above the installed 41, so the offer clears.
        f.check();
        QVERIFY(!status.hasOffer());
    }

    // The app version comes from installedVersion in the config without any network request, hence
    // zero requests.
    void appVersionIsTheInstalledVersion()
    {
        Fixture f;
        f.c.read(appVersionProvider);
        QVERIFY(QTest::qWaitFor([&] { return !f.c.read(appVersionProvider).isLoading; }, 5000));
        QCOMPARE(*f.c.read(appVersionProvider).value, QStringLiteral("1.4.2"));
        QCOMPARE(f.server.requests().size(), 0);
    }

    // The 200 ms interval makes the provider re-check while it has a listener, held in sub. The
    // first reply (build 40) gives no offer, so the wait only ends on the second check (build 42).
    // That makes exactly two requests.
    void checkRunsAgainAfterTheInterval()
    {
        Fixture f;
        f.config.checkInterval = 200ms;
        f.manifest("{\"build\":40}");
        f.manifest("{\"build\":42,\"windows_url\":\"https://dl.example/s.exe\"}");
        auto sub = f.c.listen(desktopUpdateProvider, [] {});
        QVERIFY(QTest::qWaitFor([&] {
            const auto &v = f.c.read(desktopUpdateProvider);
            return !v.isLoading && v.value && v.value->has_value();
        }, 5000));
        QCOMPARE(f.server.requests().size(), 2);
    }

    void installerRunStartsACheckedInstaller()
    {
        Fixture f;
        // Narrowed to the scripted server's host, since the download goes there.
        f.config.allowedHosts = {QStringLiteral("127.0.0.1")};
        ScriptedReply file;
        file.body = QByteArray("MZ-installer-bytes");
        f.server.enqueue(file);
        auto controller = f.c.notifier(updateInstallProvider);
        // The address holds "..", an encoded slash and a query. None of these may shape the saved
        // file's name or folder.
        controller->run(DesktopUpdate(QStringLiteral("2.0"), 42, f.url(QStringLiteral("/dl/../../evil%2Fname.exe?x=1"))));
        // Installing is reached only after the download, the signature check and the launch.
        QVERIFY(QTest::qWaitFor([&] { return controller->state().stage == UpdateStage::installing; }, 5000));
        // Saved under a name of our own in a private folder, whatever the address holds.
        const QString path = controller->lastInstallerPath();
        // The name comes from the build number (42 gives ...Setup-42.exe), inside a folder under
        // the temp path with a fixed prefix.
        QVERIFY(path.endsWith(QStringLiteral("/SovraSetup-42.exe")));
        QVERIFY(path.startsWith(QDir::tempPath() + QStringLiteral("/sovra-update-")));
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("MZ-installer-bytes"));
        // The verifier sees the saved file and the publisher from the config.
        QCOMPARE(f.verifier->checkedPath, path);
        QCOMPARE(f.verifier->checkedPublisher, QStringLiteral("Sovra"));
        QCOMPARE(f.launcher->program, path);
        QCOMPARE(f.launcher->arguments, (QStringList{QStringLiteral("/S"), QStringLiteral("/UPDATE")}));
        // At the moment of installing, the application has not exited yet. The exit with code 0
        // follows later, and the next line waits up to 4 s for it.
        QCOMPARE(f.launcher->exitCode, -1);
        QVERIFY(QTest::qWaitFor([&] { return f.launcher->exitCode == 0; }, 4000));
        // A run that launched the installer keeps its folder, so the test removes it itself.
        QFileInfo(path).dir().removeRecursively();
    }

    // requests is the number of requests the server sees: 0 when the address is refused before any
    // download. A refusal of the address or the signature ends as refused and records build 42. A
    // 404, an unfollowed redirect or a verifier that throws ends as failed with refusedBuild 0, so
    // the build may be tried again.
    void installerRunRefusals_data()
    {
        QTest::addColumn<bool>("requireHttps");
        QTest::addColumn<QString>("allowedHost");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("signed_");
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("checkBreaksDown");
        QTest::addColumn<bool>("forGood"); // refused: never offered again; else it may go another time
        QTest::newRow("plain http refused") << true << "127.0.0.1" << 200 << true << 0 << false << true;
        QTest::newRow("host not allowed") << false << "downloads.sovra.az" << 200 << true << 0 << false << true;
        QTest::newRow("download fails") << false << "127.0.0.1" << 404 << true << 1 << false << false;
        QTest::newRow("redirect not followed") << false << "127.0.0.1" << 302 << true << 1 << false << false;
        QTest::newRow("signature refused") << false << "127.0.0.1" << 200 << false << 1 << false << true;
        QTest::newRow("signature check breaks down") << false << "127.0.0.1" << 200 << true << 1 << true << false;
    }
    void installerRunRefusals()
    {
        QFETCH(bool, requireHttps);
        QFETCH(QString, allowedHost);
        QFETCH(int, status);
        QFETCH(bool, signed_);
        QFETCH(int, requests);
        QFETCH(bool, checkBreaksDown);
        QFETCH(bool, forGood);
        Fixture f;
        f.verifier->breaksDown = checkBreaksDown;
        f.config.requireHttps = requireHttps;
        f.config.allowedHosts = {allowedHost};
        f.verifier->accept = signed_;
        ScriptedReply file;
        file.status = status;
        file.body = "bytes";
        // The redirect points at another host. The run must not follow it, so the server still
        // sees a single request.
        if (status == 302)
            file.headers = {{"Location", "https://elsewhere.example/x.exe"}};
        f.server.enqueue(file);
        auto controller = f.c.notifier(updateInstallProvider);
        controller->run(DesktopUpdate(QStringLiteral("2.0"), 42, f.url(QStringLiteral("/dl/setup.exe"))));
        const UpdateStage ended = forGood ? UpdateStage::refused : UpdateStage::failed;
        QVERIFY(QTest::qWaitFor([&] { return controller->state().stage == ended; }, 5000));
        // refusedBuild is 42 only for a permanent refusal and 0 for a failure that may be retried.
        QCOMPARE(controller->state().refusedBuild, forGood ? 42 : 0);
        QCOMPARE(f.server.requests().size(), requests);
        QVERIFY(f.launcher->program.isEmpty());
        // A run that starts nothing leaves no folder behind.
        if (requests > 0)
            QVERIFY(!QFileInfo(controller->lastInstallerPath()).dir().exists());
    }

    // The launcher is asked to start the saved file but returns false. The run ends as failed,
    // removes its folder and never asks the application to exit.
    void installerNotStartedLeavesNoFolder()
    {
        Fixture f;
        f.config.allowedHosts = {QStringLiteral("127.0.0.1")};
        f.launcher->startResult = false;
        ScriptedReply file;
        file.body = "bytes";
        f.server.enqueue(file);
        auto controller = f.c.notifier(updateInstallProvider);
        controller->run(DesktopUpdate(QStringLiteral("2.0"), 42, f.url(QStringLiteral("/dl/setup.exe"))));
        QVERIFY(QTest::qWaitFor([&] { return controller->state().stage == UpdateStage::failed; }, 5000));
        QCOMPARE(f.launcher->program, controller->lastInstallerPath());
        QVERIFY(!QFileInfo(controller->lastInstallerPath()).dir().exists());
        QCOMPARE(f.launcher->exitCode, -1);
    }

    void downloadProgress_data()
    {
        QTest::addColumn<bool>("sized");
        QTest::newRow("size announced: fractions") << true;
        QTest::newRow("no size: indeterminate") << false;
    }
    // The verifier rejects, so the run ends as refused right after the download and nothing is
    // launched. A raw QTcpServer controls the timing: headers plus 100 KiB at once, then 100 KiB
    // after 400 ms and the last 100 KiB after 800 ms. With sized, Content-Length is 3 × 102400 =
    // 307200.
    void downloadProgress()
    {
        QFETCH(bool, sized);
        Fixture f;
        f.verifier->accept = false;
        // The installer comes in three parts a while apart, so that progress is reported
        // on the way; without a Content-Length the closing connection ends the body.
        const QByteArray part(100 * 1024, 'x');
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, part, sized] {
            QTcpSocket *s = server.nextPendingConnection();
            QObject::connect(s, &QTcpSocket::readyRead, s, [s, part, sized] {
                s->readAll();
                // More request bytes can arrive after the answer has started. The "answered"
                // property keeps the socket from writing a second response.
                if (s->property("answered").toBool())
                    return;
                s->setProperty("answered", true);
                QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n";
                if (sized)
                    head += "Content-Length: " + QByteArray::number(3 * part.size()) + "\r\n";
                s->write(head + "\r\n" + part);
                QTimer::singleShot(400, s, [s, part] { s->write(part); });
                QTimer::singleShot(800, s, [s, part] {
                    s->write(part);
                    s->disconnectFromHost();
                });
            });
        });
        QUrl url = f.url(QStringLiteral("/dl/setup.exe"));
        url.setPort(server.serverPort());
        auto controller = f.c.notifier(updateInstallProvider);
        QList<double> seen;
        // Records progress on every state change while downloading.
        auto sub = f.c.listen(updateInstallProvider, [&] {
            const UpdateInstallState s = controller->state();
            if (s.stage == UpdateStage::downloading)
                seen << s.progress();
        });
        controller->run(DesktopUpdate(QStringLiteral("2.0"), 42, url.toString()));
        QVERIFY(QTest::qWaitFor([&] { return controller->state().stage == UpdateStage::refused; }, 5000));
        // The run starts at 0; every report after that follows the announced size.
        QVERIFY2(seen.size() >= 2, qPrintable(QString::number(seen.size())));
        // The first report is 0. With a size, later reports are fractions in [0, 1], at least one
        // is strictly between 0 and 1, and the last is 1.0. Without a size, every later report is
        // -1.
        QCOMPARE(seen.takeFirst(), 0.0);
        for (double p : std::as_const(seen)) {
            if (sized)
                QVERIFY2(p >= 0 && p <= 1, qPrintable(QString::number(p)));
            else
                QVERIFY2(p == -1, qPrintable(QString::number(p)));
        }
        if (sized) {
            QVERIFY(std::any_of(seen.cbegin(), seen.cend(), [](double p) { return p > 0 && p < 1; }));
            QCOMPARE(seen.last(), 1.0);
        }
    }

    // delayMs keeps the download in flight. run sets downloading before it returns, which the
    // check right after the first call relies on. The second run with the same update is ignored,
    // so only one request reaches the server. The run then ends as refused because the verifier
    // rejects.
    void secondRunWhileDownloadingIsIgnored()
    {
        Fixture f;
        ScriptedReply slow;
        slow.body = "bytes";
        slow.delayMs = 300;
        f.server.enqueue(slow);
        f.verifier->accept = false;
        auto controller = f.c.notifier(updateInstallProvider);
        const DesktopUpdate u(QStringLiteral("2.0"), 42, f.url(QStringLiteral("/dl/setup.exe")));
        controller->run(u);
        QCOMPARE(controller->state().stage, UpdateStage::downloading);
        controller->run(u);
        QVERIFY(QTest::qWaitFor([&] { return controller->state().stage == UpdateStage::refused; }, 5000));
        QCOMPARE(f.server.requests().size(), 1);
    }
};

// No GUI application is created. These tests need only the event loop, network and timers.
QTEST_GUILESS_MAIN(TestUpdate)
#include "tst_update.moc"
