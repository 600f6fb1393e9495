/*
 * Checks a version document on a timer and runs the installer it offers. desktopUpdateProvider
 * fetches the document, and parseDesktopUpdate turns it into an offer when its build is above the
 * installed one. refuseInstallerUrl then drops offers whose installer address could not be
 * downloaded, and the answer is kept in a shared holder so that a failed check repeats the
 * previous one. UpdateInstallController::run takes an offer through a download into a private
 * temporary folder, a publisher signature check and a detached start of the installer, after which
 * the application exits. Failed runs may be tried again; refused ones record their build.
 */
#include "DesktopUpdate.h"

#include "BuildConfig.h"
#include "core/api/models/FormatError.h"
#include "core/api/models/JsonRead.h"
#include "core/networking/HttpTransport.h"
#include "core/platform/ProcessLauncher.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoroTimer>

#include <cmath>

namespace sovra {

using namespace std::chrono_literals;

namespace {
// Only warnings and above are enabled by default, so the qCInfo lines of this file stay hidden
// unless the category is switched on.
Q_LOGGING_CATEGORY(lcUpdate, "sovra.update", QtWarningMsg)
}

std::optional<DesktopUpdate> parseDesktopUpdate(const QJsonObject &document, qint64 installedBuild)
{
    const QJsonValue buildValue = document.value(QStringLiteral("build"));
    qint64 build = 0;
    // A missing or null "build" counts as 0; any other value that is not a number throws.
    if (!buildValue.isUndefined() && !buildValue.isNull()) {
        if (!buildValue.isDouble())
            throw FormatError("\"build\" of the version document is not a number");
        // A value for which truncateReal gives nothing also counts as 0.
        build = json::truncateReal(buildValue.toDouble()).value_or(0);
    }
    const QJsonValue url = document.value(QStringLiteral("windows_url"));
    // An offer needs a higher build and a non-empty string address. With installed build 41,
    // document build 42 offers 42, while build 41 or an empty "windows_url" offers nothing.
    if (installedBuild < build && url.isString() && !url.toString().isEmpty())
        return DesktopUpdate(json::valueText(document.value(QStringLiteral("version"))), build, url.toString());
    return std::nullopt;
}

qint64 installedBuildNumber(const QString &text)
{
    bool ok = false;
    // Surrounding spaces are ignored: " 57 " gives 57, while "57a" or "" gives 0.
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

std::optional<QString> refuseInstallerUrl(const QUrl &url, const UpdateConfig &config)
{
    // The checks run in order, and the first refusal is the reason given.
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("not a valid address");
    // Example: with requireHttps set, an http address is "not an https address"; without it, http
    // and https pass and an ftp address is "not a web address".
    if (config.requireHttps && url.scheme() != QLatin1String("https"))
        return QStringLiteral("not an https address");
    if (!config.requireHttps && url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))
        return QStringLiteral("not a web address");
    // With no hosts configured, the installer must come from the manifest's own host; the host
    // comparison ignores case.
    const QStringList allowed = config.allowedHosts.isEmpty() ? QStringList{config.manifestUrl.host()} : config.allowedHosts;
    if (!allowed.contains(url.host(), Qt::CaseInsensitive))
        return QStringLiteral("host %1 is not allowed").arg(url.host());
    return std::nullopt;
}

QString UpdateInstallState::stageName() const
{
    switch (stage) {
    case UpdateStage::idle: return QStringLiteral("idle");
    case UpdateStage::downloading: return QStringLiteral("downloading");
    case UpdateStage::installing: return QStringLiteral("installing");
    case UpdateStage::failed: return QStringLiteral("failed");
    case UpdateStage::refused: return QStringLiteral("refused");
    }
    // Reached only for a value outside the five named stages.
    return QStringLiteral("idle");
}

// --- holders -----------------------------------------------------------------

const state::Provider<UpdateConfig> updateConfigProvider(QStringLiteral("updateConfigProvider"), [](state::Ref) {
    UpdateConfig c;
    // Every field comes from build settings. The allowed hosts are a comma-separated list, split
    // with empty parts skipped, and each entry is trimmed.
    c.manifestUrl = QUrl(QString::fromUtf8(build::kUpdateManifestUrl));
    const QString hosts = QString::fromUtf8(build::kUpdateAllowedHosts);
    for (const QString &h : hosts.split(QLatin1Char(','), Qt::SkipEmptyParts))
        c.allowedHosts << h.trimmed();
    c.publisher = QString::fromUtf8(build::kUpdatePublisher);
    c.installedVersion = QString::fromUtf8(build::kAppVersion);
    c.installedBuild = QString::fromUtf8(build::kAppBuild);
    // The check is switched off whenever SOVRA_TEST is set in the environment, whatever its value.
    c.disabled = qEnvironmentVariableIsSet("SOVRA_TEST");
    return c;
});

namespace {
// The last result of the check, kept across its hourly runs.
const state::Provider<std::shared_ptr<std::optional<DesktopUpdate>>> lastUpdateProvider(
    QStringLiteral("lastUpdateProvider"), [](state::Ref) { return std::make_shared<std::optional<DesktopUpdate>>(); });
} // namespace

const state::FutureProvider<std::optional<DesktopUpdate>> desktopUpdateProvider(
    QStringLiteral("desktopUpdateProvider"), [](state::Ref ref) -> QCoro::Task<std::optional<DesktopUpdate>> {
        const UpdateConfig config = ref.read(updateConfigProvider);
        auto last = ref.read(lastUpdateProvider);
        // A disabled check returns before the timer starts, so no later check is scheduled.
        if (config.disabled)
            co_return std::nullopt;
        // Check again in an hour; the timer dies with this build.
        auto *timer = new QTimer(ref.scope());
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, timer, [ref]() { ref.invalidateSelf(); });
        // The timer starts before the request, so the next check is scheduled even when this one
        // fails or never answers. Its timeout invalidates this provider's result.
        timer->start(config.checkInterval);

        auto *nam = new QNetworkAccessManager(ref.scope());
        HttpExchange ex;
        ex.url = config.manifestUrl;
        ex.headers.append(qMakePair(QByteArray("Accept"), QByteArray("application/json")));
        ex.connectTimeout = 8s;
        ex.sendTimeout = 8s;
        ex.receiveTimeout = 8s;
        // The version document is capped at 1024 × 1024 = 1,048,576 bytes, with 8 seconds allowed
        // for each phase of the exchange.
        ex.maxBodyBytes = 1024 * 1024;
        const HttpOutcome outcome = co_await performHttp(nam, std::move(ex));
        // Each early exit below repeats the answer held in last instead of clearing it. A network
        // fault, a non-2xx status, an empty body or JSON that is not an object therefore leaves
        // the earlier offer standing.
        if (!ref.mounted())
            co_return *last;
        if (outcome.fault || outcome.status < 200 || outcome.status > 299)
            co_return *last;
        if (outcome.body.isEmpty())
            co_return *last;
        const QJsonDocument doc = QJsonDocument::fromJson(outcome.body);
        if (!doc.isObject())
            co_return *last;
        try {
            // Only a readable document replaces the held answer, and it does so even when it
            // yields no offer, which withdraws a previous one.
            std::optional<DesktopUpdate> offer = parseDesktopUpdate(doc.object(), installedBuildNumber(config.installedBuild));
            if (offer) {
                if (const std::optional<QString> why = refuseInstallerUrl(QUrl(offer->windowsUrl()), config)) {
                    // Offered on every start, it would be refused on every start.
                    qCInfo(lcUpdate).noquote() << "build" << offer->build() << "not offered:" << *why;
                    // The refused offer is dropped before it is stored, so last holds none for
                    // this document.
                    offer.reset();
                }
            }
            *last = offer;
        } catch (const FormatError &) {
            // A "build" that is not a number keeps the previous answer, like a failed request.
            co_return *last;
        }
        co_return *last;
    });

const state::FutureProvider<QString> appVersionProvider(
    QStringLiteral("appVersionProvider"), [](state::Ref ref) -> QCoro::Task<QString> {
        // Only the version text is returned; it comes straight from the build settings.
        co_return ref.read(updateConfigProvider).installedVersion;
    });

const state::NotifierProvider<UpdateInstallController> updateInstallProvider(
    QStringLiteral("updateInstallProvider"),
    [](state::Ref ref) { return std::make_shared<UpdateInstallController>(ref); });


// --- the installer run -------------------------------------------------------------

UpdateInstallController::UpdateInstallController(state::Ref ref) : Notifier(std::move(ref)) {}

void UpdateInstallController::start(const QVariant &update)
{
    // A QVariant that cannot convert to DesktopUpdate is ignored; the task that run returns is not
    // awaited here.
    if (update.canConvert<DesktopUpdate>())
        run(update.value<DesktopUpdate>());
}

void UpdateInstallController::fail(const QString &why)
{
    qCInfo(lcUpdate).noquote() << "update failed:" << why;
    // Progress and refusedBuild are 0, and a later start may try again.
    setState(UpdateInstallState{UpdateStage::failed, 0});
}

void UpdateInstallController::refuse(qint64 build, const QString &why)
{
    qCInfo(lcUpdate).noquote() << "update of build" << build << "refused:" << why;
    // Keeping the build lets views withdraw exactly the offer for that build.
    setState(UpdateInstallState{UpdateStage::refused, 0, build});
}

QCoro::Task<void> UpdateInstallController::run(DesktopUpdate update)
{
    // A start during a download or an install is ignored; from idle, failed or refused a new run
    // begins.
    if (state().stage == UpdateStage::downloading || state().stage == UpdateStage::installing)
        co_return;
    setState(UpdateInstallState{UpdateStage::downloading, 0});
    const state::Ref r = ref();
    const UpdateConfig config = r.read(updateConfigProvider);
    // The token is checked after each suspension; once it has expired, the run ends without
    // touching state.
    const auto token = r.token();

    const QUrl url(update.windowsUrl());
    // The address is checked again here because start may be handed an update that never passed
    // the check.
    if (auto why = refuseInstallerUrl(url, config)) {
        refuse(update.build(), *why);
        co_return;
    }

    // A private folder of our own and a name we make: nothing in the address decides
    // where the file lands. The folder goes away with a run that does not start the
    // installer.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/sovra-update-XXXXXX"));
    if (!dir.isValid()) {
        fail(QStringLiteral("no temporary folder"));
        co_return;
    }
    // The folder is limited to its owner before anything is written into it.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The file is named by build alone: build 42 gives SovraSetup-42.exe inside the folder.
    const QString path = dir.filePath(QStringLiteral("SovraSetup-%1.exe").arg(update.build()));
    m_lastPath = path;

    // Parented to the controller, so it goes with it; after a download it is also released with
    // deleteLater.
    auto *nam = new QNetworkAccessManager(this);
    HttpExchange ex;
    ex.url = url;
    ex.receiveTimeout = 60s;
    // self lets the progress callback and the checks after each await notice that the controller
    // was destroyed.
    QPointer<UpdateInstallController> self(this);
    // The network layer reports the received size as the total once a body of unknown
    // size has ended: a download that started without a size stays indeterminate.
    auto sizeUnknown = std::make_shared<bool>(false);
    // Example: 512 of 2048 bytes reports 0.25; once a total below 1 has been seen, every later
    // report is -1.
    ex.onProgress = [self, sizeUnknown](qint64 got, qint64 total) {
        if (total < 1)
            *sizeUnknown = true;
        if (self)
            self->setState(UpdateInstallState{UpdateStage::downloading,
                                              *sizeUnknown ? -1.0 : double(got) / double(total)});
    };
    // Streamed into the file: an installer is never held in memory whole.
    const HttpOutcome outcome = co_await performHttpToFile(nam, std::move(ex), path);
    // Returning here changes no state; the temporary folder is still removed when dir goes out of
    // scope.
    if (!self || token.expired())
        co_return;
    nam->deleteLater();
    if (outcome.fault) {
        fail(QStringLiteral("download failed"));
        co_return;
    }
    if (outcome.status < 200 || outcome.status > 299) {
        // Redirects are never followed, so a moved installer fails here too.
        fail(QStringLiteral("download answered %1").arg(outcome.status));
        co_return;
    }
    // The downloaded file gets owner-only rights before its signature is checked and it is
    // started.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    bool signedByPublisher = false;
    bool checkBrokeDown = false;
    try {
        // The signature is checked against the publisher from the build settings.
        signedByPublisher = co_await r.read(signatureVerifierProvider)->verify(path, config.publisher);
    } catch (...) {
        // A check that breaks down accepts nothing, but may work another time.
        checkBrokeDown = true;
    }
    if (!self || token.expired())
        co_return;
    // The file is deleted whether the signature was rejected or the check broke down; the folder
    // goes with dir.
    if (!signedByPublisher) {
        QFile::remove(path);
        if (checkBrokeDown)
            fail(QStringLiteral("the signature check broke down"));
        else
            refuse(update.build(), QStringLiteral("the installer's signature was not accepted"));
        co_return;
    }

    // Installing is shown before the launch, with progress reset to 0.
    setState(UpdateInstallState{UpdateStage::installing, 0});
    auto launcher = r.read(processLauncherProvider);
    // The installer starts detached with the arguments /S and /UPDATE.
    if (!launcher->startDetached(path, {QStringLiteral("/S"), QStringLiteral("/UPDATE")})) {
        fail(QStringLiteral("the installer did not start"));
        co_return;
    }
    // The installer runs from the folder: it stays.
    dir.setAutoRemove(false);
    // The exit comes two seconds after the installer started. A failed launch instead leaves the
    // run failed, and the folder is removed because auto-removal was still on.
    QTimer wait;
    wait.setSingleShot(true);
    wait.start(2s);
    co_await wait;
    launcher->exitApplication(0);
}

} // namespace sovra
