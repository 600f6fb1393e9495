// The client's start, from the application object to the event loop, as named stages.
//
// What the first frame with the cached inbox needs begins first and runs side by side: the
// session's restore from protected storage and the cache's opening, the trusted roots and
// the fonts on threads of their own, the graphics driver on a third. The loader thread
// imports the modules, then reads the window's views; the window is made once the restore
// has ended, in slices from the event loop. Work that the first frame with content does not
// need waits for `startupSettledProvider`, which opens at that frame (`StartupProbe`).
#pragma once

#include "DriverPreload.h"
#include "StartupProbe.h"

#include "core/state/Container.h"

#include <QObject>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QTimer>

#include <functional>
#include <memory>
#include <thread>

class QQuickWindow;

namespace sovra {

class SlicedIncubation;
class WindowIncubator;

class StartupSequence : public QObject {
    Q_OBJECT
public:
    /// Before the application object: the scene graph's render loop.
    static void chooseRenderLoop();

    /// Needs the application object (QGuiApplication).
    StartupSequence();
    ~StartupSequence() override;

    /// Also called with the application's window as soon as it exists, before its first
    /// frame (the start-up benchmark's exits watch it so).
    void onWindow(std::function<void(QQuickWindow *)> watch) { m_onWindow = std::move(watch); }

    /// Runs every stage and then the event loop; returns the program's exit code.
    int run();

private:
    // The stages, in the order they begin.
    void nameApplication();
    void readTrustedRoots();
    void prepareProcess();
    void beginSession();
    void loadDriver();
    void makeEngine();
    void importModules();
    void readViews();
    void openFontsAhead();
    void makeWindowOnceRestored();
    void makeWindow();
    void watchWindow(QQuickWindow *window);
    void settle();

    void fontsRegistered();
    bool restored();

    std::thread m_roots;
    std::thread m_fonts;
    state::Container m_container;
    DriverPreload m_driver;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    std::unique_ptr<SlicedIncubation> m_slices;
    std::unique_ptr<WindowIncubator> m_incubator;
    std::unique_ptr<QQmlComponent> m_modules;
    std::unique_ptr<QQmlComponent> m_main;
    std::unique_ptr<QQmlComponent> m_inboxAhead;
    QTimer m_restoreWait;
    state::Subscription m_restoring;
    bool m_creating = false;
    bool m_modulesRead = false;
    QPointer<QQuickWindow> m_window;
    std::unique_ptr<StartupProbe> m_probe;
    std::function<void(QQuickWindow *)> m_onWindow;
};

} // namespace sovra
