// Start-up: prepares the process and starts the interface.
#include "StartupProbe.h"

#include "core/notify/MailWatcher.h"
#include "core/platform/Startup.h"
#include "core/state/Container.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

int main(int argc, char *argv[])
{
    // 1. The interface layer.
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Sovra"));
    QGuiApplication::setApplicationName(QStringLiteral("Sovra"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Sovra"));
    // 2.–6. The trusted roots, the migration hook, the version string that the user agent
    // and the about row carry, and the bundled fonts: all before the first HTTP client.
    sovra::prepareProcess(sovra::readVersionInfo());
    // 9. The application-wide state container, then the interface around it. Work that the
    // first frame with content does not need waits for that frame.
    sovra::state::Container container;
    sovra::state::Container::setApp(&container);
    sovra::StartupProbe::holdPhotos(container);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.load(QUrl(QStringLiteral("qrc:/Sovra/App/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    // Read only by the start-up benchmark: end at the first frame with the inbox's rows, or
    // at the first frame with a message open.
    const QString benchExit = qEnvironmentVariable("SOVRA_BENCH_EXIT");
    const auto exit = benchExit == u"rows"      ? sovra::StartupProbe::Exit::rows
                      : benchExit == u"message" ? sovra::StartupProbe::Exit::message
                                                : sovra::StartupProbe::Exit::none;
    sovra::StartupProbe probe(qobject_cast<QQuickWindow *>(engine.rootObjects().first()), container, exit);
    // 10. Last: the new-mail watcher's self-test, 3 s later, when SOVRA_SELFTEST is "1".
    sovra::armSelfTest(container);
    return app.exec();
}
