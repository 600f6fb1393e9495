// Start-up: prepares the process and starts the interface.
#include "StartupProbe.h"

#include "core/auth/AuthController.h"
#include "core/cache/MailStore.h"
#include "core/config/Env.h"
#include "core/networking/TrustedRoots.h"
#include "core/notify/MailWatcher.h"
#include "core/platform/Startup.h"
#include "core/state/Container.h"
#include "core/theme/Fonts.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

#include <thread>

int main(int argc, char *argv[])
{
    // 1. The interface layer.
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Sovra"));
    QGuiApplication::setApplicationName(QStringLiteral("Sovra"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Sovra"));
    // 2. The trusted roots (the system's and the two added ones). Reading the system's
    // certificates takes long, so it happens on a thread of its own while the interface
    // loads; every request takes its security settings from them and so waits for them.
    std::thread roots([] { sovra::installTrustedRoots(); });
    // 3.–6. The migration hook, the version string that the user agent and the about row
    // carry, and the bundled fonts: all before the first HTTP client.
    sovra::migrateFromMacSandbox();
    const sovra::VersionInfo version = sovra::readVersionInfo();
    if (!version.version.isEmpty() && !version.build.isEmpty()) {
        QCoreApplication::setApplicationVersion(version.version);
        sovra::Env::setVersionString(version.version + QLatin1Char('+') + version.build);
    }
    sovra::registerBundledFonts();
    // 9. The application-wide state container, then the interface around it. Work that the
    // first frame with content does not need waits for that frame.
    sovra::state::Container container;
    sovra::state::Container::setApp(&container);
    sovra::StartupProbe::holdPhotos(container);
    // What the first frame with the cached inbox needs begins before the interface loads:
    // the session's restore from protected storage and the opening of the mail cache (on
    // its own thread).
    container.notifier(sovra::authControllerProvider);
    container.read(sovra::mailStoreProvider);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.load(QUrl(QStringLiteral("qrc:/Sovra/App/Main.qml")));
    if (engine.rootObjects().isEmpty()) {
        roots.join();
        return 1;
    }
    // Read only by the start-up benchmark: end at the first frame with the inbox's rows, or
    // at the first frame with a message open.
    const QString benchExit = qEnvironmentVariable("SOVRA_BENCH_EXIT");
    const auto exit = benchExit == u"rows"      ? sovra::StartupProbe::Exit::rows
                      : benchExit == u"message" ? sovra::StartupProbe::Exit::message
                                                : sovra::StartupProbe::Exit::none;
    sovra::StartupProbe probe(qobject_cast<QQuickWindow *>(engine.rootObjects().first()), container, exit);
    // 10. Last: the new-mail watcher's self-test, 3 s later, when SOVRA_SELFTEST is "1".
    sovra::armSelfTest(container);
    const int code = app.exec();
    roots.join();
    return code;
}
