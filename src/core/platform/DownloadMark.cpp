/*
 * Chooses the downloaded-file mark for each build: the Windows one there, and elsewhere one that
 * never writes and reports false.
 */
#include "DownloadMark.h"

#ifdef Q_OS_WIN
#include "core/platform/windows/QtWindowsPlatform.h"
#endif

namespace sovra {

namespace {

/// Platforms without a downloaded-file mark.
class NoDownloadMark final : public DownloadMark {
public:
    // False tells callers that no mark was written.
    bool mark(const QString &, const QUrl &, const QUrl &) override { return false; }
};

} // namespace

const state::Provider<std::shared_ptr<DownloadMark>> downloadMarkProvider(
    QStringLiteral("downloadMarkProvider"), [](state::Ref) -> std::shared_ptr<DownloadMark> {
#ifdef Q_OS_WIN
        return makeWindowsDownloadMark();
#else
        return std::make_shared<NoDownloadMark>();
#endif
    });

} // namespace sovra
