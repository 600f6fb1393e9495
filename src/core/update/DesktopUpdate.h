// The desktop update: the hourly check of the version document and the installer run.
#pragma once

#include "core/state/Container.h"

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <optional>

namespace sovra {

/// An offered update.
class DesktopUpdate {
    Q_GADGET
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(qint64 build READ build CONSTANT)
    Q_PROPERTY(QString windowsUrl READ windowsUrl CONSTANT)
public:
    DesktopUpdate() = default;
    DesktopUpdate(QString version, qint64 build, QString windowsUrl)
        : m_version(std::move(version)), m_build(build), m_windowsUrl(std::move(windowsUrl)) {}
    const QString &version() const { return m_version; }
    qint64 build() const { return m_build; }
    const QString &windowsUrl() const { return m_windowsUrl; }
    /// The part of the address after its last "/".
    QString fileName() const { return m_windowsUrl.mid(m_windowsUrl.lastIndexOf(QLatin1Char('/')) + 1); }
    bool operator==(const DesktopUpdate &) const = default;

private:
    QString m_version;
    qint64 m_build = 0;
    QString m_windowsUrl;
};

/// Where the check looks and what the installer run accepts (build settings; tests replace them).
struct UpdateConfig {
    QUrl manifestUrl;
    /// Hosts an installer may come from; empty means the manifest's own host.
    QStringList allowedHosts;
    bool requireHttps = true;
    QString publisher;
    /// The installed version and build number as the application's version information
    /// gives them.
    QString installedVersion;
    QString installedBuild;
    /// The check stays silent (tests of other parts, the test runner).
    bool disabled = false;
    /// How long until the check runs again.
    std::chrono::milliseconds checkInterval{std::chrono::hours(1)};
    bool operator==(const UpdateConfig &) const = default;
};

/// The offer of a version document for the installed build, or none. Throws FormatError
/// when "build" is present but not a number. The check offers nothing whose installer
/// address `refuseInstallerUrl` refuses: such an offer could never be installed.
std::optional<DesktopUpdate> parseDesktopUpdate(const QJsonObject &document, qint64 installedBuild);
/// A build number that is not a whole number counts as 0.
qint64 installedBuildNumber(const QString &text);
/// Why an installer address is refused, or none when it may be downloaded.
std::optional<QString> refuseInstallerUrl(const QUrl &url, const UpdateConfig &config);

/// `failed` may go another time (a download cut short); `refused` never will: the address
/// or the installer's signature is not accepted, and that build is not offered again.
enum class UpdateStage { idle, downloading, installing, failed, refused };

class UpdateInstallState {
    Q_GADGET
    Q_PROPERTY(QString stage READ stageName CONSTANT)
    Q_PROPERTY(double progress READ progress CONSTANT)
public:
    UpdateStage stage = UpdateStage::idle;
    /// Downloaded fraction 0..1 while downloading, -1 when the size is unknown, else 0.
    double progressValue = 0;
    /// The build of a refused run (stage `refused`), 0 otherwise.
    qint64 refusedBuild = 0;
    double progress() const { return progressValue; }
    QString stageName() const;
    bool operator==(const UpdateInstallState &) const = default;
};

class UpdateInstallController : public state::Notifier<UpdateInstallState> {
    Q_OBJECT
public:
    explicit UpdateInstallController(state::Ref ref);
    /// Downloads the installer, checks it and starts it; ends the application once it started.
    QCoro::Task<void> run(DesktopUpdate update);
    /// Starts `run` for a DesktopUpdate value; virtual so that view tests can record it.
    virtual void start(const QVariant &update);
    /// Where the last run saved the installer (for tests and diagnostics).
    QString lastInstallerPath() const { return m_lastPath; }

private:
    void fail(const QString &why);
    /// The run can never succeed for this build.
    void refuse(qint64 build, const QString &why);
    QString m_lastPath;
};

extern const state::Provider<UpdateConfig> updateConfigProvider;
extern const state::FutureProvider<std::optional<DesktopUpdate>> desktopUpdateProvider;
/// The application's version text, without the build number.
extern const state::FutureProvider<QString> appVersionProvider;
extern const state::NotifierProvider<UpdateInstallController> updateInstallProvider;

} // namespace sovra

Q_DECLARE_METATYPE(sovra::DesktopUpdate)
Q_DECLARE_METATYPE(sovra::UpdateInstallState)
