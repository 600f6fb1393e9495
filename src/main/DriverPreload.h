#pragma once

#include <QStringList>

#include <thread>

namespace sovra {

/// Loads the graphics driver on a thread of its own while the interface is read.
///
/// The driver is the largest library the client loads (its compiler alone takes ~45 ms to
/// map and relocate), and the first window would otherwise load it on the interface thread.
/// While a library loads, the dynamic loader's lock stops every other load, so the plugins
/// of Qt's own QML modules, which the loader thread needs first, are loaded on this thread
/// before the driver.
///
/// Only under X11, where contexts may be made on any thread; elsewhere the first window
/// loads the driver as usual.
class DriverPreload {
public:
    DriverPreload() = default;
    DriverPreload(const DriverPreload &) = delete;
    DriverPreload &operator=(const DriverPreload &) = delete;
    ~DriverPreload() { finish(); }

    /// Starts the load. `qtModules`: folders of Qt's QML modules under Qt's QML folder
    /// ("QtQuick/Window") whose plugins are loaded first.
    void start(const QStringList &qtModules);
    /// Waits until the driver is loaded. Called before this thread's first window.
    void finish();

    /// The plugins that a qmldir file's text names, as files in `folder` without prefix and
    /// suffix: its "plugin" lines, optional or not. (An optional plugin is loaded unless the
    /// program links its module's library; name only the modules whose plugins load.)
    static QStringList pluginsOf(const QString &folder, const QByteArray &qmldir);

private:
    std::thread m_thread;
};

} // namespace sovra
