// Marking a saved download as coming from the internet, behind an interface that tests
// replace. On Windows the mark makes the system and the programs that open the file warn
// before running or editing it; elsewhere there is no such mark.
#pragma once

#include "core/state/Container.h"

#include <QString>
#include <QUrl>

#include <memory>

namespace sovra {

class DownloadMark {
public:
    virtual ~DownloadMark() = default;
    /// Marks the file just saved at `path` as downloaded. `source` (where the file came
    /// from) and `referrer` (the page that offered it) are recorded only when they are web
    /// addresses, and without user names, passwords, queries or fragments. True when the
    /// mark was written; false where the platform or the volume keeps no mark or writing
    /// failed; the saved file itself is never changed.
    virtual bool mark(const QString &path, const QUrl &source = {}, const QUrl &referrer = {}) = 0;
};

/// The mark in use: the Windows zone mark in the Windows build, else one that does nothing.
extern const state::Provider<std::shared_ptr<DownloadMark>> downloadMarkProvider;

} // namespace sovra
