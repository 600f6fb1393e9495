/*
 * Gives urlOpenerProvider its default, an opener that passes each address to
 * QDesktopServices::openUrl and returns its result.
 */
#include "UrlOpener.h"

#include <QDesktopServices>

namespace sovra {

namespace {

class DesktopUrlOpener final : public UrlOpener {
public:
    bool open(const QUrl &url) override { return QDesktopServices::openUrl(url); }
};

} // namespace

std::shared_ptr<UrlOpener> makeDesktopUrlOpener()
{
    return std::make_shared<DesktopUrlOpener>();
}

const state::Provider<std::shared_ptr<UrlOpener>> urlOpenerProvider(
    QStringLiteral("urlOpenerProvider"), [](state::Ref) { return makeDesktopUrlOpener(); });

} // namespace sovra
