// Start-up: prepares the process and starts the interface.
#include "DriverPreload.h"
#include "FirstFrameFonts.h"
#include "StartupProbe.h"

#include "core/auth/AuthController.h"
#include "core/cache/MailStore.h"
#include "core/config/Env.h"
#include "core/networking/TrustedRoots.h"
#include "core/notify/Notifications.h"
#include "core/platform/Startup.h"
#include "core/state/Container.h"
#include "core/theme/Fonts.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlIncubator>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <memory>
#include <thread>
#include <utility>

namespace {

/// Incubates in slices of 10 ms from the event loop, so that events (replies from the
/// session bus, the cache's thread, the window's first frame) are handled between them. Once
/// nothing is left to incubate after `handOver`, the given controller (the window's, which
/// incubates between frames) takes over.
class SlicedIncubation : public QObject, public QQmlIncubationController {
public:
    SlicedIncubation()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            incubateFor(10);
            if (incubatingObjectCount() == 0) {
                m_timer.stop();
                passOn();
            }
        });
    }
    void handOver(QQmlIncubationController *next)
    {
        m_next = next;
        // Never from inside an incubation slice: the engine is still using this controller.
        m_timer.start();
    }

protected:
    void incubatingObjectCountChanged(int count) override
    {
        if (count > 0)
            m_timer.start();
    }

private:
    void passOn()
    {
        if (QQmlEngine *e = engine(); e && m_next)
            e->setIncubationController(std::exchange(m_next, nullptr));
    }

    QTimer m_timer;
    QQmlIncubationController *m_next = nullptr;
};

/// Makes the application's window. The start-up probe watches it from its creation on, so
/// that no frame goes uncounted; once it is complete and nothing is left to incubate, the
/// window's own controller takes over the incubation of later views.
class WindowIncubator : public QQmlIncubator {
public:
    WindowIncubator(SlicedIncubation &slices, sovra::state::Container &container, sovra::StartupProbe::Exit exit)
        : QQmlIncubator(Asynchronous), m_slices(slices), m_container(container), m_exit(exit)
    {
    }

protected:
    void setInitialState(QObject *object) override
    {
        m_window = qobject_cast<QQuickWindow *>(object);
        m_probe = std::make_unique<sovra::StartupProbe>(m_window, m_container, m_exit);
    }
    void statusChanged(Status status) override
    {
        if (status == Ready) {
            m_root.reset(object());
            if (m_window)
                m_slices.handOver(m_window->incubationController());
        } else if (status == Error) {
            for (const QQmlError &error : errors())
                qCritical().noquote() << error.toString();
            QCoreApplication::exit(1);
        }
    }

private:
    SlicedIncubation &m_slices;
    sovra::state::Container &m_container;
    sovra::StartupProbe::Exit m_exit;
    QQuickWindow *m_window = nullptr;
    std::unique_ptr<sovra::StartupProbe> m_probe;
    std::unique_ptr<QObject> m_root;
};

} // namespace

int main(int argc, char *argv[])
{
    // 1. The interface layer. The scene graph draws on the interface thread, unless the user
    // asks for another render loop: a render thread would open every font size and weight a
    // second time, for its own font cache, while the first frame waits for it. What a render
    // thread adds (animators that turn on while the interface thread is busy) only the
    // spinner uses.
    if (!qEnvironmentVariableIsSet("QSG_RENDER_LOOP"))
        qputenv("QSG_RENDER_LOOP", "basic");
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Sovra"));
    QGuiApplication::setApplicationName(QStringLiteral("Sovra"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Sovra"));
    // 2. The trusted roots (the system's and the two added ones). Reading the system's
    // certificates takes long, so it happens on a thread of its own while the interface
    // loads; every request takes its security settings from them and so waits for them.
    std::thread roots([] {
#ifdef Q_OS_LINUX
        // Below the interface's threads: the first frame shows cached mail and needs no
        // request, so the parsing yields to the window's building and drawing.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
#endif
        sovra::installTrustedRoots();
    });
    // 3.–6. The migration hook, the version string that the user agent and the about row
    // carry, and the bundled fonts: all before the first HTTP client. The fonts (with the
    // system's font list, read on the way: 10–15 ms) are registered on a thread of their
    // own; the window, the first to show text, waits for them.
    sovra::migrateFromMacSandbox();
    const sovra::VersionInfo version = sovra::readVersionInfo();
    if (!version.version.isEmpty() && !version.build.isEmpty()) {
        QCoreApplication::setApplicationVersion(version.version);
        sovra::Env::setVersionString(version.version + QLatin1Char('+') + version.build);
    }
    std::thread fonts([] { sovra::addBundledFonts(); });
    const auto fontsRegistered = [&fonts] {
        if (!fonts.joinable())
            return;
        fonts.join();
        // Now on this thread: the interface family becomes the application font.
        sovra::registerBundledFonts();
    };
    sovra::useNativeTextRendering();
    // 9. The application-wide state container, then the interface around it. Work that the
    // first frame with content does not need waits for that frame.
    sovra::state::Container container;
    sovra::state::Container::setApp(&container);
    sovra::StartupProbe::holdPhotos(container);
    // What the first frame with the cached inbox needs begins before the interface loads:
    // the session's restore from protected storage and the opening of the mail cache (on
    // its own thread).
    container.notifier(sovra::authControllerProvider);
    container.read(sovra::mailStoreProvider);
    // The graphics driver, on a thread of its own; the plugins of Qt's modules that the
    // window's views import are loaded there first.
    sovra::DriverPreload driver;
    driver.start({QStringLiteral("QtQml/WorkerScript"), QStringLiteral("QtQuick/Window"),
                  QStringLiteral("QtQuick/Templates")});
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    // Read only by the start-up benchmark: end at the first frame with the inbox's rows, or
    // at the first frame with a message open.
    const QString benchExit = qEnvironmentVariable("SOVRA_BENCH_EXIT");
    const auto exit = benchExit == u"rows"      ? sovra::StartupProbe::Exit::rows
                      : benchExit == u"message" ? sovra::StartupProbe::Exit::message
                                                : sovra::StartupProbe::Exit::none;
    // The window's views are read on the loader thread while the event loop runs the
    // restore's round trips to protected storage and the opening of the cache. The window
    // is made once the restore has ended, so that the root view makes the inbox (or the
    // sign-in view) at once, without the splash and the frames drawn for it; a restore that
    // takes longer than 250 ms gets the splash. The window is made in slices, so that the
    // restore, when it is still running, and the cache's first read go on meanwhile.
    SlicedIncubation slices;
    engine.setIncubationController(&slices);
    WindowIncubator incubator(slices, container, exit);
    QQmlComponent component(&engine);
    bool creating = false;
    QTimer restoreWait;
    sovra::state::Subscription restoring;
    const auto create = [&] {
        if (creating || component.isNull() || component.isLoading())
            return;
        creating = true;
        restoreWait.stop();
        restoring.reset();
        if (component.isError()) {
            qCritical().noquote() << component.errorString();
            QCoreApplication::exit(1);
            return;
        }
        fontsRegistered();
        driver.finish();
        component.create(incubator);
    };
    const auto restored = [&] {
        return container.read(sovra::authControllerProvider).stage != sovra::AuthStage::checking;
    };
    restoreWait.setSingleShot(true);
    QObject::connect(&restoreWait, &QTimer::timeout, &app, create);
    restoreWait.start(250);
    restoring = container.listen(sovra::authControllerProvider, [&] {
        if (restored())
            QMetaObject::invokeMethod(&app, create, Qt::QueuedConnection);
    });
    QObject::connect(&component, &QQmlComponent::statusChanged, &app, [&](QQmlComponent::Status status) {
        if (status != QQmlComponent::Loading && (restored() || !restoreWait.isActive()))
            create();
    });
    // The modules come first, on the loader thread. A module's first import has this thread
    // set its plugin up while the loader thread waits; this thread is free for it now, since
    // the restore waits for protected storage. Then the window's views, and those of the
    // inbox (the usual first view), are read on the loader thread, which needs nothing more
    // of this thread, while this thread opens the fonts that the last start's first frame
    // used and, once the driver is loaded, sets up the scene graph's render loop (made by a
    // window that is never shown).
    QQmlComponent modules(&engine);
    QQmlComponent inboxAhead(&engine);
    bool modulesRead = false;
    QObject::connect(&modules, &QQmlComponent::statusChanged, &app, [&](QQmlComponent::Status status) {
        if (status == QQmlComponent::Loading || std::exchange(modulesRead, true))
            return;
        component.loadUrl(QUrl(QStringLiteral("qrc:/Sovra/App/Main.qml")), QQmlComponent::Asynchronous);
        inboxAhead.loadUrl(QUrl(QStringLiteral("qrc:/Sovra/Inbox/InboxShell.qml")), QQmlComponent::Asynchronous);
        QMetaObject::invokeMethod(
            &app,
            [&] {
                // Meanwhile, the fonts of the last start's first frame.
                fontsRegistered();
                sovra::FirstFrameFonts::open();
                driver.finish();
                delete new QQuickWindow;
            },
            Qt::QueuedConnection);
    });
    modules.loadUrl(QUrl(QStringLiteral("qrc:/Sovra/App/ModuleImports.qml")), QQmlComponent::Asynchronous);
    // 10. Last: the notifications' self-test, 3 s later, when SOVRA_SELFTEST is "1".
    sovra::armSelfTest(container);
    const int code = app.exec();
    fontsRegistered();
    roots.join();
    return code;
}
