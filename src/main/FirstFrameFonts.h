#pragma once

#include <QStringList>

class QQuickItem;

namespace sovra {

/// The fonts of the first frame with content, kept from one start to the next.
///
/// Opening a font (matching it among the system's fonts, reading its file, setting up its
/// engine) takes about half a millisecond, and the inbox's first frame uses some thirty
/// sizes and weights. The next start opens them while the interface thread waits for the
/// graphics driver and the views, instead of while it makes the window.
class FirstFrameFonts {
public:
    /// The fonts of the items under `root` that show text, each once, in the order met.
    static QStringList of(QQuickItem *root);
    /// Keeps `fonts` for the next start (written only when they changed).
    static void remember(const QStringList &fonts);
    /// Opens the fonts kept; returns how many. On the interface thread, whose font cache
    /// the window's texts use, once the application's fonts are registered.
    static int open();
    /// The fonts kept, as read from the cache.
    static QStringList kept();

private:
    static QString path();
};

} // namespace sovra
