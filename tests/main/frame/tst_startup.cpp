// Start-up: the version string is in place before the first HTTP client exists, so the
// user agent of every request carries it.
#include "FrameFixture.h"

#include "core/config/Env.h"
#include "core/platform/Startup.h"

#include <QCoreApplication>

using namespace sovra;

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the version and build read at start-up and the expected start of the
    // User-Agent. If either piece is empty, the string preset to "0.0.1+1" stays in place.
    void versionReachesTheUserAgent_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("build");
        QTest::addColumn<QString>("expected");
        QTest::newRow("read") << "9.8.7" << "654" << "Sovra/9.8.7+654 (";
        QTest::newRow("unreadable: the string stays") << "" << "" << "Sovra/0.0.1+1 (";
        QTest::newRow("no build number: the string stays") << "9.8.7" << "" << "Sovra/0.0.1+1 (";
    }
    void versionReachesTheUserAgent()
    {
        QFETCH(QString, version);
        QFETCH(QString, build);
        QFETCH(QString, expected);
        // Reset for every row, so a version set by an earlier row cannot carry into this one.
        Env::setVersionString(QStringLiteral("0.0.1+1"));
        prepareProcess(VersionInfo{version, build});
        frame::App app;
        QVERIFY(app.restored());
        app.signIn(frame::kNurlan);
        const QByteArray agent = app.server.lastRequest().header("User-Agent");
        // On failure, QVERIFY2 prints the actual agent.
        QVERIFY2(agent.startsWith(expected.toUtf8()), agent.constData());
        if (!version.isEmpty() && !build.isEmpty())
            QCOMPARE(QCoreApplication::applicationVersion(), version);
    }

    // The build the tests run from must provide both a version and a build number.
    void versionInfoOfTheBuild()
    {
        const VersionInfo info = readVersionInfo();
        QVERIFY(!info.version.isEmpty());
        QVERIFY(!info.build.isEmpty());
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
