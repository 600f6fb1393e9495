// Handing an address to the system (the default browser, or the default application of
// a file), behind an interface that tests replace.
#pragma once

#include "core/state/Container.h"

#include <QUrl>

#include <memory>

namespace sovra {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    /// Asks the system to open the address in an external application. False when the
    /// system reports that it could not; an implementation may also throw.
    virtual bool open(const QUrl &url) = 0;
};

/// The system's opener (QDesktopServices).
std::shared_ptr<UrlOpener> makeDesktopUrlOpener();

/// The opener in use; tests override it with a fake.
extern const state::Provider<std::shared_ptr<UrlOpener>> urlOpenerProvider;

} // namespace sovra
