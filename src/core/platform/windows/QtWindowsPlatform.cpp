#include "QtWindowsPlatform.h"

#include "WinDownloadMark.h"
#include "WinProcess.h"
#include "WinSignatureCheck.h"
#include "WinZoneIdentifier.h"

#include "core/platform/DownloadMark.h"
#include "core/platform/ProcessLauncher.h"
#include "core/errors/Log.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QTimer>

#include <QCoroTimer>

#include <chrono>
#include <future>
#include <string>
#include <vector>

namespace sovra {

namespace {

std::wstring nativePath(const QString &path) { return QDir::toNativeSeparators(path).toStdWString(); }

class WindowsProcessLauncher final : public ProcessLauncher {
public:
    bool startDetached(const QString &program, const QStringList &arguments) override
    {
        std::vector<std::wstring> args;
        for (const QString &a : arguments)
            args.push_back(a.toStdWString());
        const unsigned long error = win::startDetachedProcess(nativePath(program), args);
        if (error != 0)
            qCDebug(lcPlatform) << "[sovra-platform] could not start" << program << "- Windows error" << error;
        return error == 0;
    }
    void exitApplication(int code) override { QCoreApplication::exit(code); }
};

class WindowsSignatureVerifier final : public CodeSignatureVerifier {
public:
    QCoro::Task<bool> verify(const QString &path, const QString &publisher) override
    {
        using namespace std::chrono_literals;
        // Revocation checks may go to the network and take a while: the check runs on a
        // thread of its own while the interface keeps running. Should this wait be dropped,
        // the future's destructor waits for the thread.
        auto check = std::async(std::launch::async, [file = nativePath(path), name = publisher.toStdWString()] {
            return win::checkPublisherSignature(file, name);
        });
        while (check.wait_for(0s) != std::future_status::ready) {
            QTimer tick;
            tick.setSingleShot(true);
            tick.start(50ms);
            co_await tick;
        }
        const win::SignatureVerdict verdict = check.get();
        if (!verdict.accepted)
            qCDebug(lcPlatform).nospace() << "[sovra-update] signature refused: status " << Qt::hex << verdict.trustStatus
                               << ", chain faults " << verdict.chainFaults
                               << ", signer " << QString::fromStdWString(verdict.signer);
        co_return verdict.accepted;
    }
};

class WindowsDownloadMark final : public DownloadMark {
public:
    bool mark(const QString &path, const QUrl &source, const QUrl &referrer) override
    {
        // The encoded form keeps the address in printable ASCII; anything the mark may not
        // carry is cut out or refused by zoneIdentifierText.
        const auto encoded = [](const QUrl &url) { return QString::fromLatin1(url.toEncoded()).toStdWString(); };
        return win::writeZoneIdentifier(nativePath(path), win::zoneIdentifierText(encoded(source), encoded(referrer))) == 0;
    }
};

} // namespace

std::shared_ptr<ProcessLauncher> makeWindowsProcessLauncher() { return std::make_shared<WindowsProcessLauncher>(); }
std::shared_ptr<CodeSignatureVerifier> makeWindowsSignatureVerifier() { return std::make_shared<WindowsSignatureVerifier>(); }
std::shared_ptr<DownloadMark> makeWindowsDownloadMark() { return std::make_shared<WindowsDownloadMark>(); }

} // namespace sovra
