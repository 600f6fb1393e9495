// How the client names itself to the services.
#pragma once

#include <QString>
#include <optional>

namespace sovra {

class Env {
public:
    /// The version string: version, "+", build number. Set by start-up before any client exists.
    static QString versionString();
    static void setVersionString(const QString &version);
    /// Six lower-case letters and digits naming this installation; none until the session restore.
    static std::optional<QString> installTag();
    static void setInstallTag(const std::optional<QString> &tag);

    /// The operating system as named to the services ("Windows" on the Windows build).
    static QString platformName();
    /// "Sovra/<version> (<platform>; <os version>)".
    static QString userAgent();
    /// "<platform>", or "<platform> · <install tag>" once the tag is known.
    static QString deviceName();
};

} // namespace sovra
