// The application's window starts each shell without a word from QML: the sign-in, the inbox
// shell (wide, then narrow) with its settings page and profile tab for a mailbox, the
// manager with a mailbox and a co-manager, and the company shell with each of its tabs, made as the program makes them (Main.qml against the stand-in). Any
// warning of the QML engine or of Qt Quick (a binding loop, a cyclic import, a type or
// property not found, a script error) fails the shell that printed it.
#include "StartupProbe.h"

#include "AuthFixture.h"

#include "core/api/CorvanaApi.h"
#include "core/auth/AuthController.h"
#include "core/auth/CompanySessionController.h"
#include "core/auth/SessionProviders.h"
#include "core/cache/MailStore.h"
#include "core/config/ServiceAddresses.h"
#include "core/i18n/LocaleProviders.h"
#include "core/storage/PreferencesStore.h"
#include "core/storage/ProtectedStore.h"
#include "core/storage/SecureStore.h"
#include "core/startup/StartupSettled.h"
#include "features/company/CompanyNavigation.h"
#include "features/inbox/InboxNavigation.h"
#include "features/mail/MailboxController.h"

#include "StandinServer.h"
#include "TaskRunner.h"

#include <QMutex>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace sovra;
using namespace std::chrono_literals;

namespace {

using authtest::kNurlan;
using authtest::kPassword;

QMutex g_lock;
QStringList g_heard;
QtMessageHandler g_previous = nullptr;

/// A message of the QML engine or of Qt Quick: its categories ("qml", "js", "qt.qml.*",
/// "qt.quick.*"), or one that names a QML file (the engine's errors in the default one).
bool fromQml(const QMessageLogContext &context, const QString &text)
{
    const QLatin1String category(context.category ? context.category : "");
    return category == QLatin1String("qml") || category == QLatin1String("js")
        || category.startsWith(QLatin1String("qt.qml")) || category.startsWith(QLatin1String("qt.quick"))
        || text.contains(QLatin1String(".qml:")) || text.contains(QLatin1String(".qml\""))
        || text.contains(QLatin1String("QML "));
}

void listen(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtDebugMsg && type != QtInfoMsg && fromQml(context, text)) {
        QMutexLocker locked(&g_lock);
        g_heard << QStringLiteral("%1: %2").arg(QLatin1String(context.category ? context.category : ""), text);
    }
    if (g_previous)
        g_previous(type, context, text);
}

/// The client over the stand-in, both services, with protected storage and preferences in
/// memory and a mail cache of its own, wired as the program wires them otherwise; the
/// application's window made as the program makes it.
struct Start {
    standin::StandinServer server;
    QTemporaryDir dir;
    std::shared_ptr<MemoryProtectedStore> keychain = std::make_shared<MemoryProtectedStore>();
    std::shared_ptr<MailStore> store = std::make_shared<MailStore>(dir.filePath(QStringLiteral("cache.db")));
    std::unique_ptr<authtest::App> app;
    state::Container &c;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<StartupProbe> probe;
    std::optional<StartupProbe::Outcome> outcome;

    Start()
        : app(std::make_unique<authtest::App>(listening(server), keychain,
                                              [store = store](state::Container &c) { prepare(c, store); }))
        , c(app->c)
    {
        // The language the program starts in, not the fixture's English.
        c.notifier(localeProvider)->set(resolveLanguage(std::nullopt, QLocale().uiLanguages()));
        state::Container::setApp(&c);
        engine.addImportPath(QStringLiteral("qrc:/"));
    }
    ~Start()
    {
        probe.reset();
        window.reset();
        state::Container::setApp(nullptr);
    }
    static standin::StandinServer &listening(standin::StandinServer &server)
    {
        server.listenLoopback(0);
        return server;
    }
    /// What the program has besides the session's wiring: preferences in memory, the mail
    /// cache, no mailbox check during the test, and the start not settled yet.
    static void prepare(state::Container &c, std::shared_ptr<MailStore> shared)
    {
        c.overrideWithValue(preferencesStoreProvider,
                            std::shared_ptr<PreferencesStore>(std::make_shared<MemoryPreferencesStore>()));
        c.overrideWith(mailStoreProvider, [shared](state::Ref) -> QCoro::Task<std::shared_ptr<MailStore>> {
            std::shared_ptr<MailStore> s = shared; // co_return would move from the capture
            co_return s;
        });
        c.overrideWithValue(mailboxCheckPeriodProvider, 60 * 60 * 1000);
        c.set(startupSettledProvider, false);
    }

    const AuthState &session() { return c.read(authControllerProvider); }
    /// Creates the session controller and waits until it has restored the (empty) store.
    bool restored()
    {
        c.notifier(authControllerProvider);
        return QTest::qWaitFor([&] { return session().stage != AuthStage::checking; }, 15000);
    }
    void signIn(const QString &email)
    {
        testing::await(c.notifier(authControllerProvider)->login(email, kPassword, QStringLiteral("Test")));
    }
    bool signInHosting()
    {
        return testing::await(
            c.read(companySessionProvider)->loginWithCorvana(kNurlan, QStringLiteral("corvana-demo-1")));
    }
    /// Makes the window as the program does and waits for its first frame with content.
    void open()
    {
        QQmlComponent main(&engine, QUrl(QStringLiteral("qrc:/Sovra/App/Main.qml")));
        QObject *object = main.beginCreate(engine.rootContext());
        QVERIFY2(object, qPrintable(main.errorString()));
        window.reset(qobject_cast<QQuickWindow *>(object));
        QVERIFY(window);
        probe = std::make_unique<StartupProbe>(window.get(), 10s);
        QObject::connect(probe.get(), &StartupProbe::settled, probe.get(),
                         [this](StartupProbe::Outcome how) { outcome = how; });
        main.completeCreate();
        QTRY_VERIFY_WITH_TIMEOUT(outcome.has_value(), 20000);
        // What is made after the first frame (the parts below the first screen, late loaders).
        settle();
    }
    void settle() { QTest::qWait(600); }
    template<typename T>
    T *find() const
    {
        T *found = window->findChild<T *>();
        if (!found)
            found = window->contentItem()->findChild<T *>();
        return found;
    }
    void resize(int width)
    {
        window->resize(width, 800);
        settle();
    }
};

QStringList heard()
{
    QMutexLocker locked(&g_lock);
    return g_heard;
}

} // namespace

class TestQuietStart : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { g_previous = qInstallMessageHandler(listen); }
    void cleanupTestCase() { qInstallMessageHandler(g_previous); }
    void init()
    {
        QMutexLocker locked(&g_lock);
        g_heard.clear();
    }

    void signIn()
    {
        Start start;
        QVERIFY(start.restored());
        start.open();
        QVERIFY2(heard().isEmpty(), qPrintable(heard().join(u'\n')));
    }

    void inboxShellAndItsSettings_data()
    {
        QTest::addColumn<bool>("hosting");
        QTest::addColumn<QString>("mailbox");
        QTest::newRow("a mailbox") << false << kNurlan;
        QTest::newRow("the manager with a mailbox") << true << kNurlan;
        QTest::newRow("a co-manager") << false << QStringLiteral("rashad@nurlan-tikinti.az");
    }
    void inboxShellAndItsSettings()
    {
        QFETCH(bool, hosting);
        QFETCH(QString, mailbox);
        Start start;
        QVERIFY(start.restored());
        if (hosting)
            QVERIFY(start.signInHosting());
        start.signIn(mailbox);
        QVERIFY(start.session().hasActiveMailbox());
        start.open();
        auto *nav = start.find<InboxNavigation>();
        QVERIFY(nav);
        // The narrow layout's profile tab first (made while the session's state is fresh),
        // then the wide layout's settings page.
        start.resize(420);
        QVERIFY(!nav->wide());
        nav->setNarrowSection(InboxNavigation::Profile);
        start.settle();
        QTRY_VERIFY(nav->visited() & InboxNavigation::Profile);
        start.resize(1200);
        QVERIFY(nav->wide());
        nav->setWideSection(InboxNavigation::More);
        start.settle();
        QTRY_VERIFY(nav->visited() & InboxNavigation::More);
        start.resize(420);
        // The profile tab on show: a second mailbox signed in, the first one back, the second
        // signed out again (the client lands in the first).
        const QString second = QStringLiteral("aysel@nurlan-tikinti.az");
        start.signIn(second);
        start.settle();
        testing::await(start.c.notifier(authControllerProvider)->switchTo(mailbox));
        start.settle();
        testing::await(start.c.notifier(authControllerProvider)->switchTo(second));
        start.settle();
        testing::await(start.c.notifier(authControllerProvider)->logout());
        start.settle();
        QCOMPARE(start.session().activeAddress(), mailbox);
        nav->setNarrowSection(InboxNavigation::Contacts);
        start.settle();
        QVERIFY2(heard().isEmpty(), qPrintable(heard().join(u'\n')));
    }

    // The profile tab stays while the session changes under it (the gallery's pictures of
    // each kind of session draw it so): signed out, then the manager with a mailbox, then a
    // co-manager.
    void profileTabAcrossSessions()
    {
        Start start;
        QVERIFY(start.restored());
        start.signIn(kNurlan);
        QQmlComponent component(&start.engine);
        component.setData("import QtQuick\nimport Sovra.Settings\nProfileScreen { width: 420; height: 1400 }", QUrl());
        std::unique_ptr<QObject> tab(component.create());
        QVERIFY2(tab, qPrintable(component.errorString()));
        start.settle();
        auto auth = start.c.notifier(authControllerProvider);
        testing::await(auth->logout());
        QVERIFY(start.signInHosting());
        start.signIn(kNurlan);
        start.settle();
        testing::await(auth->logout());
        testing::await(auth->logoutCompany());
        start.signIn(QStringLiteral("rashad@nurlan-tikinti.az"));
        start.settle();
        QVERIFY(start.session().company.has_value());
        QVERIFY2(heard().isEmpty(), qPrintable(heard().join(u'\n')));
    }

    void companyShellAndItsTabs()
    {
        Start start;
        QVERIFY(start.restored());
        QVERIFY(start.signInHosting());
        start.open();
        auto *nav = start.find<CompanyNavigation>();
        QVERIFY(nav);
        for (const auto tab : {CompanyNavigation::ChatTab, CompanyNavigation::TasksTab, CompanyNavigation::AnalyticsTab,
                               CompanyNavigation::ProfileTab, CompanyNavigation::PanelTab}) {
            nav->setTab(tab);
            start.settle();
        }
        start.resize(420);
        nav->setTab(CompanyNavigation::ProfileTab);
        start.settle();
        // A mailbox signed in from there: the inbox shell takes the company shell's place.
        start.signIn(kNurlan);
        start.settle();
        QVERIFY(start.find<InboxNavigation>());
        QVERIFY2(heard().isEmpty(), qPrintable(heard().join(u'\n')));
    }
};

QTEST_MAIN(TestQuietStart)
#include "tst_quiet_start.moc"
