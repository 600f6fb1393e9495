// Starting and ending processes, behind an interface that tests replace.
#pragma once

#include "core/state/Container.h"

#include <QString>
#include <QStringList>

#include <QCoroTask>

namespace sovra {

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    /// Starts a program detached from this process; true when it started.
    virtual bool startDetached(const QString &program, const QStringList &arguments) = 0;
    /// Ends this process with the exit code.
    virtual void exitApplication(int code) = 0;
};

/// Checks that an installer carries a valid code signature of the named publisher.
class CodeSignatureVerifier {
public:
    virtual ~CodeSignatureVerifier() = default;
    /// True only when the platform could check the file and its signature is valid and
    /// names the publisher. A platform without such a check answers false.
    virtual QCoro::Task<bool> verify(const QString &path, const QString &publisher) = 0;
};

extern const state::Provider<std::shared_ptr<ProcessLauncher>> processLauncherProvider;
extern const state::Provider<std::shared_ptr<CodeSignatureVerifier>> signatureVerifierProvider;

} // namespace sovra
