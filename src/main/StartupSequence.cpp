#include "StartupSequence.h"

#include "FirstFrameFonts.h"

#include "core/auth/AuthController.h"
#include "core/cache/MailStore.h"
#include "core/config/Env.h"
#include "core/networking/TrustedRoots.h"
#include "core/notify/Notifications.h"
#include "core/platform/Startup.h"
#include "core/startup/StartupSettled.h"
#include "core/theme/Fonts.h"
#include "core/theme/SystemTextScale.h"
#include "core/theme/ThemeEnvironment.h"

#include <QDebug>
#include <QGuiApplication>
#include <QQmlError>
#include <QQmlIncubator>
#include <QQuickStyle>
#include <QQuickWindow>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <functional>
#include <utility>

namespace sovra {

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

/// Makes the application's window. The window is announced as soon as it exists, so that
/// no frame of it goes unwatched; once it is complete and nothing is left to incubate, the
/// window's own controller takes over the incubation of later views.
class WindowIncubator : public QQmlIncubator {
public:
    WindowIncubator(SlicedIncubation &slices, std::function<void(QQuickWindow *)> made)
        : QQmlIncubator(Asynchronous), m_slices(slices), m_made(std::move(made))
    {
    }

protected:
    void setInitialState(QObject *object) override
    {
        m_window = qobject_cast<QQuickWindow *>(object);
        m_made(m_window);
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
    std::function<void(QQuickWindow *)> m_made;
    QQuickWindow *m_window = nullptr;
    std::unique_ptr<QObject> m_root;
};

void StartupSequence::chooseRenderLoop()
{
    // The scene graph draws on the interface thread, unless the user asks for another
    // render loop: a render thread would open every font size and weight a second time,
    // for its own font cache, while the first frame waits for it. What a render thread adds
    // (animators that turn on while the interface thread is busy) only the spinner uses.
    if (!qEnvironmentVariableIsSet("QSG_RENDER_LOOP"))
        qputenv("QSG_RENDER_LOOP", "basic");
}

StartupSequence::StartupSequence() = default;

StartupSequence::~StartupSequence()
{
    fontsRegistered();
    if (m_roots.joinable())
        m_roots.join();
}

int StartupSequence::run()
{
    nameApplication();
    readTrustedRoots();
    prepareProcess();
    beginSession();
    loadDriver();
    makeEngine();
    makeWindowOnceRestored();
    importModules();
    // Last: the new-mail watcher's self-test, 3 s later, when SOVRA_SELFTEST is "1".
    armSelfTest(m_container);
    return QGuiApplication::exec();
}

void StartupSequence::nameApplication()
{
    QGuiApplication::setOrganizationName(QStringLiteral("Sovra"));
    QGuiApplication::setApplicationName(QStringLiteral("Sovra"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Sovra"));
}

void StartupSequence::readTrustedRoots()
{
    // The system's certificates and the two added roots. Reading the system's takes long, so
    // it happens on a thread of its own while the interface loads; every HTTPS request takes
    // its security settings from them and so waits for them. With services on plain HTTP
    // (the stand-in's) nothing reads them: they and the TLS library they load cost about
    // 8 MiB of resident memory.
    if (!servicesUseTls())
        return;
    m_roots = std::thread([] {
#ifdef Q_OS_LINUX
        // Below the interface's threads: the first frame shows cached mail and needs no
        // request, so the parsing yields to the window's building and drawing.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
#endif
        installTrustedRoots();
    });
}

void StartupSequence::prepareProcess()
{
    // The migration hook, the version string that the user agent and the about row carry,
    // and the bundled fonts: all before the first HTTP client. The fonts (with the system's
    // font list, read on the way: 10–15 ms) are registered on a thread of their own; the
    // window, the first to show text, waits for them.
    migrateFromMacSandbox();
    const VersionInfo version = readVersionInfo();
    if (!version.version.isEmpty() && !version.build.isEmpty()) {
        QCoreApplication::setApplicationVersion(version.version);
        Env::setVersionString(version.version + QLatin1Char('+') + version.build);
    }
    m_fonts = std::thread([] { addBundledFonts(); });
    useNativeTextRendering();
}

void StartupSequence::fontsRegistered()
{
    if (!m_fonts.joinable())
        return;
    m_fonts.join();
    // Now on this thread: the interface family becomes the application font.
    registerBundledFonts();
}

void StartupSequence::beginSession()
{
    // The application-wide state container. Work that the first frame with content does
    // not need waits for that frame.
    state::Container::setApp(&m_container);
    m_container.set(startupSettledProvider, false);
    // What the first frame with the cached inbox needs begins before the interface loads:
    // the session's restore from protected storage and the opening of the mail cache (on
    // its own thread).
    m_container.notifier(authControllerProvider);
    m_container.read(mailStoreProvider);
}

void StartupSequence::loadDriver()
{
    // The graphics driver, on a thread of its own; the plugins of Qt's modules that the
    // window's views import are loaded there first.
    m_driver.start({QStringLiteral("QtQml/WorkerScript"), QStringLiteral("QtQuick/Window"),
                    QStringLiteral("QtQuick/Templates")});
}

void StartupSequence::makeEngine()
{
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    // The system's text size is asked for now; its answer comes while the views load.
    ThemeEnvironment::instance()->followSystemTextScale(makePlatformTextScale());
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_engine->addImportPath(QStringLiteral("qrc:/"));
    m_slices = std::make_unique<SlicedIncubation>();
    m_engine->setIncubationController(m_slices.get());
    m_incubator = std::make_unique<WindowIncubator>(*m_slices, [this](QQuickWindow *window) { watchWindow(window); });
    m_modules = std::make_unique<QQmlComponent>(m_engine.get());
    m_main = std::make_unique<QQmlComponent>(m_engine.get());
    m_inboxAhead = std::make_unique<QQmlComponent>(m_engine.get());
}

void StartupSequence::importModules()
{
    // The modules come first, on the loader thread. A module's first import has this thread
    // set its plugin up while the loader thread waits; this thread is free for it now, since
    // the restore waits for protected storage.
    connect(m_modules.get(), &QQmlComponent::statusChanged, this, [this](QQmlComponent::Status status) {
        if (status == QQmlComponent::Loading || std::exchange(m_modulesRead, true))
            return;
        readViews();
    });
    m_modules->loadUrl(QUrl(QStringLiteral("qrc:/Sovra/App/ModuleImports.qml")), QQmlComponent::Asynchronous);
}

void StartupSequence::readViews()
{
    // The window's views, and those of the inbox (the usual first view), are read on the
    // loader thread, which needs nothing more of this thread.
    m_main->loadUrl(QUrl(QStringLiteral("qrc:/Sovra/App/Main.qml")), QQmlComponent::Asynchronous);
    m_inboxAhead->loadUrl(QUrl(QStringLiteral("qrc:/Sovra/Inbox/InboxShell.qml")), QQmlComponent::Asynchronous);
    QMetaObject::invokeMethod(this, &StartupSequence::openFontsAhead, Qt::QueuedConnection);
}

void StartupSequence::openFontsAhead()
{
    // Meanwhile this thread opens the fonts that the last start's first frame used and, once
    // the driver is loaded, sets up the scene graph's render loop (made by a window that is
    // never shown).
    fontsRegistered();
    FirstFrameFonts::open();
    m_driver.finish();
    delete new QQuickWindow;
}

bool StartupSequence::restored()
{
    return m_container.read(authControllerProvider).stage != AuthStage::checking;
}

void StartupSequence::makeWindowOnceRestored()
{
    // The window is made once the restore has ended, so that the root view makes the inbox
    // (or the sign-in view) at once, without the splash and the frames drawn for it; a
    // restore that takes longer than 250 ms gets the splash. The window is made in slices,
    // so that the restore, when it is still running, and the cache's first read go on
    // meanwhile.
    m_restoreWait.setSingleShot(true);
    connect(&m_restoreWait, &QTimer::timeout, this, &StartupSequence::makeWindow);
    m_restoreWait.start(250);
    m_restoring = m_container.listen(authControllerProvider, [this] {
        if (restored())
            QMetaObject::invokeMethod(this, &StartupSequence::makeWindow, Qt::QueuedConnection);
    });
    connect(m_main.get(), &QQmlComponent::statusChanged, this, [this](QQmlComponent::Status status) {
        if (status != QQmlComponent::Loading && (restored() || !m_restoreWait.isActive()))
            makeWindow();
    });
}

void StartupSequence::makeWindow()
{
    if (m_creating || m_main->isNull() || m_main->isLoading())
        return;
    m_creating = true;
    m_restoreWait.stop();
    m_restoring.reset();
    if (m_main->isError()) {
        qCritical().noquote() << m_main->errorString();
        QCoreApplication::exit(1);
        return;
    }
    fontsRegistered();
    m_driver.finish();
    m_main->create(*m_incubator);
}

void StartupSequence::watchWindow(QQuickWindow *window)
{
    m_window = window;
    m_probe = std::make_unique<StartupProbe>(window);
    connect(m_probe.get(), &StartupProbe::settled, this, &StartupSequence::settle);
    if (m_onWindow)
        m_onWindow(window);
}

void StartupSequence::settle()
{
    if (m_container.read(startupSettledProvider))
        return;
    m_container.set(startupSettledProvider, true);
    if (m_window)
        FirstFrameFonts::remember(FirstFrameFonts::of(m_window->contentItem()));
#ifdef __GLIBC__
    // What the start left free (the views' compilation, the cached rows' decoding, the
    // trusted roots' parsing on their thread) goes back to the system, from every thread's
    // heap, once the first frame with content is shown.
    malloc_trim(0);
#endif
}

} // namespace sovra
