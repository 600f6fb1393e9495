/*
 * Hands a local file to the URL opener, which opens it in its default application.
 */
#include "FileOpener.h"

#include "core/platform/UrlOpener.h"

#include <QFileInfo>
#include <QUrl>

namespace sovra {

QCoro::Task<bool> openDownloadedFile(state::Container &container, QString path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        co_return false;
    auto opener = container.read(urlOpenerProvider);
    // An opener that throws counts as not opened.
    try {
        co_return opener && opener->open(QUrl::fromLocalFile(path));
    } catch (...) {
        co_return false;
    }
}

} // namespace sovra
