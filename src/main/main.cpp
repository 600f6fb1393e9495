// Start-up: prepares the process and starts the interface.
#include "BuildConfig.h"
#include "core/config/Env.h"
#include "core/networking/TrustedRoots.h"
#include "core/state/Container.h"
#include "core/state/StateBridge.h"
#include "core/theme/Fonts.h"

#include <QDebug>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QTimer>


namespace {

/// Data of an older sandboxed build: nothing to migrate on this platform.
void migrateFromMacSandbox() {}

} // namespace

int main(int argc, char *argv[])
{
    // 1. The interface layer.
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Sovra"));
    QGuiApplication::setApplicationName(QStringLiteral("Sovra"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Sovra"));
    // 2. The trusted roots, before the first HTTP client exists.
    sovra::installTrustedRoots();
    // 3. Data of an older build.
    migrateFromMacSandbox();
    // 4. The version string that the user agent and the about row carry.
    QGuiApplication::setApplicationVersion(QString::fromLatin1(sovra::build::kAppVersion));
    sovra::Env::setVersionString(QString::fromLatin1(sovra::build::kAppVersion) + QLatin1Char('+')
                                 + QString::fromLatin1(sovra::build::kAppBuild));
    // 6. Fonts come from the application's assets only.
    sovra::registerBundledFonts();
    // 9. The application-wide state container, then the interface around it.
    sovra::state::Container container;
    sovra::state::Container::setApp(&container);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.load(QUrl(QStringLiteral("qrc:/Sovra/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    return app.exec();
}
