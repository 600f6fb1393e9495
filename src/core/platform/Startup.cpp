/*
 * Reads the build's version constants and runs the start-up steps in a fixed order.
 */
#include "Startup.h"

#include "BuildConfig.h"
#include "core/config/Env.h"
#include "core/networking/TrustedRoots.h"
#include "core/theme/Fonts.h"

#include <QCoreApplication>

namespace sovra {

VersionInfo readVersionInfo()
{
    return {QString::fromLatin1(build::kAppVersion), QString::fromLatin1(build::kAppBuild)};
}

void migrateFromMacSandbox() {}

void prepareProcess(const VersionInfo &info)
{
    installTrustedRoots();
    migrateFromMacSandbox();
    // If either version text is empty, the application version and the user-agent string stay as
    // they are; fonts are registered either way.
    if (!info.version.isEmpty() && !info.build.isEmpty()) {
        QCoreApplication::setApplicationVersion(info.version);
        Env::setVersionString(info.version + QLatin1Char('+') + info.build);
    }
    registerBundledFonts();
}

} // namespace sovra
