/*
 * Chooses at compile time the process launcher and code-signature verifier that the providers hand
 * out. The Windows build gets the Windows implementations. Other builds get Qt's detached start
 * with an application exit, and a verifier that refuses every installer.
 */
#include "ProcessLauncher.h"
#include "core/errors/Log.h"

#include <QCoreApplication>
#include <QDebug>
#include <QProcess>

#ifdef Q_OS_WIN
#include "core/platform/windows/QtWindowsPlatform.h"
#endif

namespace sovra {

namespace {

class QtProcessLauncher final : public ProcessLauncher {
public:
    bool startDetached(const QString &program, const QStringList &arguments) override
    {
        return QProcess::startDetached(program, arguments);
    }
    // QCoreApplication::exit only asks the event loop to return with the code; this call returns,
    // and the process ends after the loop does.
    void exitApplication(int code) override { QCoreApplication::exit(code); }
};

/// Platforms without a code-signature check of installers: nothing downloaded is ever
/// accepted for starting. (The Windows build checks the Authenticode signature.)
class UnavailableSignatureVerifier final : public CodeSignatureVerifier {
public:
    QCoro::Task<bool> verify(const QString &, const QString &) override
    {
        // Logs why the update is refused, then answers false whatever path or publisher is given.
        qCDebug(lcPlatform) << "[sovra-update] no code-signature check on this platform; the installer is not started";
        co_return false;
    }
};

} // namespace

const state::Provider<std::shared_ptr<ProcessLauncher>> processLauncherProvider(
    QStringLiteral("processLauncherProvider"), [](state::Ref) -> std::shared_ptr<ProcessLauncher> {
#ifdef Q_OS_WIN
        return makeWindowsProcessLauncher();
#else
        return std::make_shared<QtProcessLauncher>();
#endif
    });

const state::Provider<std::shared_ptr<CodeSignatureVerifier>> signatureVerifierProvider(
    QStringLiteral("signatureVerifierProvider"), [](state::Ref) -> std::shared_ptr<CodeSignatureVerifier> {
#ifdef Q_OS_WIN
        return makeWindowsSignatureVerifier();
#else
        return std::make_shared<UnavailableSignatureVerifier>();
#endif
    });

} // namespace sovra
