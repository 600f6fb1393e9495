/*
 * Holds the version string and the installation tag in function-local statics, built on first use.
 * The user agent and the device name are built from them on each call, so they show whatever
 * values were last set.
 */
#include "Env.h"

#include "BuildConfig.h"

#include <QSysInfo>

namespace sovra {

namespace {
QString &versionRef()
{
    // Version and build number joined by "+": for example 1.2.0 and 45 give "1.2.0+45".
    // setVersionString overwrites it.
    static QString v = QString::fromLatin1(build::kAppVersion) + QLatin1Char('+') + QString::fromLatin1(build::kAppBuild);
    return v;
}
std::optional<QString> &tagRef()
{
    static std::optional<QString> tag;
    return tag;
}
} // namespace

QString Env::versionString() { return versionRef(); }
void Env::setVersionString(const QString &version) { versionRef() = version; }
std::optional<QString> Env::installTag() { return tagRef(); }
void Env::setInstallTag(const std::optional<QString> &tag) { tagRef() = tag; }

QString Env::platformName()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("Windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macOS");
#else
    // Any platform other than Windows and macOS is named Linux.
    return QStringLiteral("Linux");
#endif
}

QString Env::userAgent()
{
    return QStringLiteral("Sovra/") + versionString() + QStringLiteral(" (") + platformName() + QStringLiteral("; ")
        + QSysInfo::prettyProductName() + QStringLiteral(")");
}

QString Env::deviceName()
{
    const auto tag = installTag();
    if (!tag)
        return platformName();
    return platformName() + QStringLiteral(" \u00B7 ") + *tag;
}

} // namespace sovra
