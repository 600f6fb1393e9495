// The new-mail watcher against the stand-in's mailboxes with two stored accounts. Its
// toasts travel over the session bus to a notification service that the test runs on a
// connection of its own, and clicks come back the same way, so every toast and every tap
// makes a real round trip through the bus.
#include "AuthFixture.h"

#include "core/notify/DBusNotifications.h"
#include "core/notify/NotificationPlugin.h"
#include "core/notify/Notifications.h"
#include "core/notify/NotifyPrefs.h"
#include "core/notify/NotifySettingsModel.h"
#include "core/notify/SoundFx.h"
#include "core/state/ActionResult.h"
#include "core/storage/PreferencesStore.h"
#include "features/mail/MailWatcher.h"

#include "DemoState.h"
#include "QmlTaskResult.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRegularExpression>

using namespace sovra;
using authtest::kAysel;
using authtest::kNurlan;
using sovra::testing::await;
using sovra::testing::qmlTaskResult;

namespace {

// The name of a second session-bus connection. It has its own unique bus name, so the client's
// calls reach the service as calls from another peer.
const QString kServiceConnection = QStringLiteral("sovra-test-notification-service");
// The default sender address for delivered mail and for the message lists in toastTexts.
const QString kAnn = QStringLiteral("ann.lee@partner-demo.az");

/// A desktop's notification service: records what the client under test shows, answers
/// with ids of its own, and reports clicks as the real ones do.
class NotificationService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // One record for each Notify call that was accepted, including the id that was returned for
    // it.
    struct Shown {
        QString appName;
        uint replacesId = 0;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout = 0;
        uint id = 0;
    };
    // Holds only calls from this process's default session-bus connection that were not refused.
    QList<Shown> shown;
    // Tests add "body-markup" to this list to make the client escape the body.
    QStringList capabilities{QStringLiteral("body"), QStringLiteral("actions")};
    /// Non-empty: Notify fails with this message.
    QString refusal;

    // The service runs on its own named connection, apart from QDBusConnection::sessionBus(), so
    // replies and signals really cross the bus.
    NotificationService() : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kServiceConnection)) {}
    ~NotificationService() override
    {
        // The service and object are released and the connection is closed, so the next Fixture
        // can register the same name again.
        m_bus.unregisterService(DBusNotifications::service);
        m_bus.unregisterObject(DBusNotifications::path);
        QDBusConnection::disconnectFromBus(kServiceConnection);
    }
    bool registerOnBus()
    {
        // The object is registered first. Because && stops early, the service name is not
        // requested when that registration fails.
        return m_bus.registerObject(DBusNotifications::path, this, QDBusConnection::ExportAllSlots)
            && m_bus.registerService(DBusNotifications::service);
    }
    /// The user clicks the notification: its default action, unless another key is named.
    void click(uint id, const QString &key = QStringLiteral("default"), const QString &activationToken = {})
    {
        // The token signal is sent before ActionInvoked, so it is already known when the click is
        // handled. tapNamesTheStoredMailbox checks that it ends up in XDG_ACTIVATION_TOKEN.
        if (!activationToken.isEmpty()) {
            QDBusMessage token = QDBusMessage::createSignal(DBusNotifications::path, DBusNotifications::interface,
                                                            QStringLiteral("ActivationToken"));
            token << id << activationToken;
            m_bus.send(token);
        }
        // The signal leaves from the service's own connection. A signal from any other connection
        // is ignored, as the stranger part of the tap test shows.
        QDBusMessage signal = QDBusMessage::createSignal(DBusNotifications::path, DBusNotifications::interface,
                                                         QStringLiteral("ActionInvoked"));
        signal << id << key;
        m_bus.send(signal);
    }

public slots:
    uint Notify(const QString &appName, uint replacesId, const QString &icon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int timeout)
    {
        // Other test programs on this bus may show notifications as well: only ours count.
        if (message().service() != QDBusConnection::sessionBus().baseService())
            return ++m_nextId;
        if (!refusal.isEmpty()) {
            // The caller receives the error reply in place of the returned value.
            sendErrorReply(QDBusError::Failed, refusal);
            return 0;
        }
        // m_nextId starts at 100 and is incremented first, so the first id this service hands out
        // is 101.
        shown.append({appName, replacesId, icon, summary, body, actions, hints, timeout, ++m_nextId});
        return m_nextId;
    }
    QStringList GetCapabilities() { return capabilities; }

private:
    QDBusConnection m_bus;
    uint m_nextId = 100;
};

/// The real plug-in, with a record of the toasts handed to it (their ids stay on our side).
class RecordingPlugin : public NotificationPlugin {
public:
    // tapped from the inner plugin is passed on, so taps still travel the real D-Bus path.
    explicit RecordingPlugin(std::shared_ptr<NotificationPlugin> inner) : m_inner(std::move(inner))
    {
        connect(m_inner.get(), &NotificationPlugin::tapped, this, &NotificationPlugin::tapped);
    }
    QList<Toast> toasts;

    QCoro::Task<void> initialise(QString appName, QString appId, QString activator) override
    {
        // The copy of the pointer lives in the coroutine frame, which keeps the inner plugin alive
        // while the call is suspended.
        const auto inner = m_inner;
        co_await inner->initialise(appName, appId, activator);
    }
    QCoro::Task<std::optional<bool>> requestPermission() override
    {
        const auto inner = m_inner;
        co_return co_await inner->requestPermission();
    }
    QCoro::Task<void> show(Toast toast) override
    {
        // The toast is recorded before it is forwarded, so toasts also lists toasts that the
        // service refuses.
        toasts << toast;
        const auto inner = m_inner;
        co_await inner->show(toast);
    }

private:
    std::shared_ptr<NotificationPlugin> m_inner;
};

// Counts the calls to incoming() without calling the base class.
class CountingSounds : public SoundFx {
public:
    using SoundFx::SoundFx;
    int incomingCalls = 0;
    void incoming() override { ++incomingCalls; }
};

QList<int> idsOf(const QList<Toast> &toasts)
{
    QList<int> ids;
    for (const Toast &t : toasts)
        ids << t.id;
    return ids;
}

/// Expects the debug line exactly as written.
void expectLog(const QString &line)
{
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(line) + QLatin1Char('$')));
}

// Members are destroyed in reverse order: the app goes before the service, the stores and the
// server it uses.
struct Fixture {
    standin::StandinServer server;
    std::shared_ptr<MemoryProtectedStore> keychain = std::make_shared<MemoryProtectedStore>();
    std::shared_ptr<MemoryPreferencesStore> prefs = std::make_shared<MemoryPreferencesStore>();
    NotificationService service;
    std::shared_ptr<RecordingPlugin> plugin;
    std::shared_ptr<CountingSounds> sounds;
    std::unique_ptr<authtest::App> app;

    /// Nurlan and Aysel signed in, in that order (Aysel active).
    Fixture()
    {
        // Port 0 lets the system choose a free loopback port.
        server.listenLoopback(0);
        QVERIFY(service.registerOnBus());
        start();
        app->signIn(kNurlan);
        app->signIn(kAysel);
    }
    // Clearing the reply hook runs before the members are destroyed, so a hook set by a test does
    // not answer requests made while the app shuts down.
    ~Fixture() { server.setReplyHook({}); }

    /// A start of the application over the same stores.
    void start()
    {
        // The old app is destroyed before the new one is built, so two apps never work on the same
        // keychain and preferences at the same time.
        app.reset();
        plugin = std::make_shared<RecordingPlugin>(makeDBusNotifications());
        app = std::make_unique<authtest::App>(server, keychain, [this](state::Container &c) {
            c.overrideWithValue(preferencesStoreProvider, std::shared_ptr<PreferencesStore>(prefs));
            c.overrideWith(notificationPluginProvider,
                           [this](state::Ref) -> std::shared_ptr<NotificationPlugin> { return plugin; });
            // sounds is replaced each time the provider builds a SoundFx, so it always points at
            // the current app's instance.
            c.overrideWith(soundFxProvider, [this](state::Ref ref) -> std::shared_ptr<SoundFx> {
                sounds = std::make_shared<CountingSounds>(ref.container());
                return sounds;
            });
        });
        // restored() confirms that the accounts were read back from the keychain.
        QVERIFY(app->restored());
    }

    std::shared_ptr<MailWatcher> watcher() { return app->c.read(mailWatcherProvider); }
    std::shared_ptr<Notifications> notifications() { return app->c.read(notificationsProvider); }
    void check() { await(watcher()->check()); }
    // Returns deliverMail's result, which the tests then expect as the seen marker, that is, the
    // uid of the delivered message.
    int deliver(const QString &to, const QString &subject, const QString &fromName = QStringLiteral("Ann Lee"),
                const QString &fromEmail = kAnn)
    {
        standin::MailMessage m;
        m.subject = subject;
        m.from = {fromName, fromEmail};
        return server.state().deliverMail(to, QStringLiteral("inbox"), m);
    }
    std::optional<qint64> seen(const QString &email) const
    {
        // A missing key gives nullopt, so a removed marker can be told apart from a stored value.
        const QVariant v = prefs->values.value(seenMarkerKey(email));
        return v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
    }
    qint64 newestInInbox(const QString &email)
    {
        // Starts at 0 for an empty inbox and keeps the largest uid from inboxHead, read with that
        // account's own token.
        qint64 newest = 0;
        for (const MessageSummary &m : await(apiWithToken(app->c, app->tokenOf(email))->inboxHead()))
            newest = std::max(newest, m.uid());
        return newest;
    }
    int inboxRequests()
    {
        int n = 0;
        for (const standin::ReceivedRequest &r : server.requests())
            n += r.path.endsWith(QLatin1String("/messages")) && r.queryValue(QStringLiteral("per_page")) == QLatin1String("10");
        return n;
    }
    std::optional<QString> tapped() { return app->c.read(notificationTapProvider); }
};

// Every message is unread. The sender is optional so the no-sender cases can be built.
MessageSummary mail(qint64 uid, std::optional<MailAddress> sender, const QString &subject = QStringLiteral("Subject"))
{
    MessageSummary::Fields f;
    f.uid = uid;
    f.from = std::move(sender);
    f.subject = subject;
    f.isUnread = true;
    return MessageSummary(f);
}

MailAddress from(std::optional<QString> name, const QString &email) { return MailAddress({std::move(name), email}); }

} // namespace

class TestMailWatcher : public QObject {
    Q_OBJECT
private slots:
    // The log lines the tests expect are debug lines of a category that is off by default.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("sovra.notify.debug=true")); }

    // The log is off by default: nothing reaches stderr until the rules switch it on.
    void theLogIsOffByDefault()
    {
        // A lambda without captures is needed to convert to a QtMessageHandler, so the captured
        // lines live in a static.
        static QStringList seen;
        seen.clear();
        // Empty rules bring back the default, under which the category's debug output is off.
        QLoggingCategory::setFilterRules(QString());
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &text) { seen << text; });
        logNotify(QStringLiteral("quiet"));
        QLoggingCategory::setFilterRules(QStringLiteral("sovra.notify.debug=true"));
        logNotify(QStringLiteral("heard"));
        // The old handler is restored before comparing, so QCOMPARE's own output is not captured.
        // logNotify adds the prefix.
        qInstallMessageHandler(previous);
        QCOMPARE(seen, QStringList{QStringLiteral("[sovra-notify] heard")});
    }

    void firstCheckStoresTheNewestAndShowsNothing()
    {
        Fixture f;
        // Both inboxes hold unread mail already: none of it is announced.
        const qint64 nurlanNewest = f.newestInInbox(kNurlan);
        const qint64 ayselNewest = f.newestInInbox(kAysel);
        // Clearing the request list here means only the check's own requests are counted below.
        f.server.clearRequests();
        // A second check while the first runs is dropped, not queued.
        QCoro::Task<void> first = f.watcher()->check();
        await(f.watcher()->check());
        await(std::move(first));
        // Two requests, one per account, show that the overlapping second check sent none.
        QCOMPARE(f.inboxRequests(), 2);
        QCOMPARE(f.seen(kNurlan), std::optional<qint64>(nurlanNewest));
        QCOMPARE(f.seen(kAysel), std::optional<qint64>(ayselNewest));
        QVERIFY(f.service.shown.isEmpty());
        QCOMPARE(f.sounds->incomingCalls, 0);
    }

    void newMailIsAnnouncedPerMailboxWithIdsThatOnlyGrow()
    {
        Fixture f;
        // The first check only stores the baseline markers, so only mail delivered afterwards is
        // announced.
        f.check();
        const int first = f.deliver(kNurlan, QStringLiteral("Tender sənədləri"));
        f.check();
        QCOMPARE(f.service.shown.size(), 1);
        const NotificationService::Shown &shown = f.service.shown.first();
        QCOMPARE(shown.appName, QStringLiteral("Sovra"));
        QCOMPARE(shown.summary, QStringLiteral("Ann Lee"));
        QCOMPARE(shown.body, QStringLiteral("Tender sənədləri"));
        // Each announcement is a new notification, so replacesId stays 0.
        QCOMPARE(shown.replacesId, 0u);
        // The actions come as key and label pairs: the "default" key with the app name as its
        // label.
        QCOMPARE(shown.actions, (QStringList{QStringLiteral("default"), QStringLiteral("Sovra")}));
        QCOMPARE(shown.hints.value(QStringLiteral("sound-name")).toString(), QStringLiteral("message-new-email"));
        QCOMPARE(f.plugin->toasts.first().payload, kNurlan);
        QCOMPARE(f.seen(kNurlan), std::optional<qint64>(first));
        QCOMPARE(f.sounds->incomingCalls, 1);

        // New mail in both: one toast each, in the order of the stored accounts, one sound.
        f.deliver(kAysel, QStringLiteral("Hesabat"), QStringLiteral("Orxan Səfərli"), QStringLiteral("orxan@memar-demo.az"));
        f.deliver(kNurlan, QStringLiteral("Plan"));
        f.check();
        // These are the client's own toast ids, counted from 1 and separate from the service's
        // ids, which start at 101.
        QCOMPARE(idsOf(f.plugin->toasts), (QList<int>{1, 2, 3}));
        QCOMPARE(f.plugin->toasts.at(1).payload, kNurlan);
        QCOMPARE(f.plugin->toasts.at(2).payload, kAysel);
        QCOMPARE(f.service.shown.at(2).summary, QStringLiteral("Orxan Səfərli"));
        QCOMPARE(f.sounds->incomingCalls, 2);
        // Nothing new: nothing shown, no sound.
        f.check();
        QCOMPARE(f.service.shown.size(), 3);
        QCOMPARE(f.sounds->incomingCalls, 2);
        // After three toasts, the next id to hand out is 4.
        QCOMPARE(f.watcher()->nextId(), 4);
    }

    void aServiceThatReadsMarkupGetsTheSubjectAsText()
    {
        Fixture f;
        f.service.capabilities << QStringLiteral("body-markup");
        f.check();
        f.deliver(kNurlan, QStringLiteral("R&D <b>plan</b>"));
        f.check();
        QCOMPARE(f.service.shown.size(), 1);
        // The subject is escaped only because the service now advertises body-markup; without it,
        // the body is passed as plain text.
        QCOMPARE(f.service.shown.first().body, QStringLiteral("R&amp;D &lt;b&gt;plan&lt;/b&gt;"));
    }

    void seenAboveTheNewestIsResetSilently()
    {
        Fixture f;
        const qint64 newest = f.newestInInbox(kNurlan);
        // A marker 50 above the newest uid (for example 70 for a newest uid of 20) is set back to
        // the newest uid without a toast.
        f.prefs->values.insert(seenMarkerKey(kNurlan), newest + 50);
        f.check();
        QCOMPARE(f.seen(kNurlan), std::optional<qint64>(newest));
        QVERIFY(f.service.shown.isEmpty());
        // Mail above the reset value is announced from the next check on.
        f.deliver(kNurlan, QStringLiteral("Yeni"));
        f.check();
        QCOMPARE(f.service.shown.size(), 1);
    }

    void readNewMailAdvancesSeenWithoutAToast()
    {
        Fixture f;
        f.check();
        const int uid = f.deliver(kNurlan, QStringLiteral("Already read elsewhere"));
        // Setting the mail to read leaves it above the marker but not unread, so the marker moves
        // and no toast is shown.
        f.server.state().setMailFlags(kNurlan, uid, false, std::nullopt);
        f.check();
        QCOMPARE(f.seen(kNurlan), std::optional<qint64>(uid));
        QVERIFY(f.service.shown.isEmpty());
        QCOMPARE(f.sounds->incomingCalls, 0);
    }

    void switchOffStillAdvancesSeen()
    {
        Fixture f;
        f.check();
        const auto switches = f.app->c.notifier(notifyPrefsProvider);
        await(switches->setNotify(false));
        // Setting the switch saves it under notifyKey.
        QCOMPARE(f.prefs->values.value(NotifyPrefs::notifyKey), QVariant(false));
        const int uid = f.deliver(kNurlan, QStringLiteral("Quiet"));
        f.check();
        QCOMPARE(f.seen(kNurlan), std::optional<qint64>(uid));
        QVERIFY(f.service.shown.isEmpty());
        // Turning it back on asks for permission and announces nothing of the meantime.
        expectLog(QStringLiteral("[sovra-notify] permission: null"));
        await(switches->setNotify(true));
        // The marker kept moving while notifications were off, so mail from that time is not
        // announced after switching back on.
        f.check();
        QVERIFY(f.service.shown.isEmpty());
    }

    void onlyTheNewestTenCount()
    {
        Fixture f;
        f.check();
        const QStringList names{QStringLiteral("Sender 1"), QStringLiteral("Sender 2"), QStringLiteral("Sender 3"),
                                QStringLiteral("Sender 4"), QStringLiteral("Sender 5"), QStringLiteral("Sender 6"),
                                QStringLiteral("Sender 7"), QStringLiteral("Sender 8"), QStringLiteral("Sender 9"),
                                QStringLiteral("Sender 10"), QStringLiteral("Sender 11"), QStringLiteral("Sender 12")};
        int last = 0;
        for (const QString &name : names)
            last = f.deliver(kNurlan, name, name, QStringLiteral("x@partner-demo.az"));
        // Twelve messages arrive but only ten count, matching the per_page of 10. The body lists
        // the three newest senders, newest first, and the marker moves past all twelve.
        f.check();
        QCOMPARE(f.service.shown.size(), 1);
        QCOMPARE(f.service.shown.first().summary, QStringLiteral("10 new messages"));
        QCOMPARE(f.service.shown.first().body, QStringLiteral("Sender 12, Sender 11, Sender 10"));
        QCOMPARE(f.seen(kNurlan), std::optional<qint64>(last));
    }

    void addressesThatDifferInCaseShareOneKey()
    {
        Fixture f;
        const QString mixed = QStringLiteral("Aysel@Nurlan-Tikinti.AZ");
        const qint64 newest = f.newestInInbox(kAysel);
        // A second stored account with a mixed-case address and the active account's token;
        // start() restarts the app so it loads it.
        await(f.app->c.read(secureStoreProvider)->upsert(StoredAccount(mixed, f.app->tokenOf(kAysel))));
        f.start();
        QVERIFY(!f.app->tokenOf(mixed).isEmpty());
        // The marker of the lower-case address counts for the mixed-case one.
        f.prefs->values.insert(seenMarkerKey(kAysel), newest);
        const int uid = f.deliver(kAysel, QStringLiteral("Salam"));
        f.check();
        QCOMPARE(f.plugin->toasts.size(), 1);
        // The payload keeps the address as stored, so a tap can find that exact account.
        QCOMPARE(f.plugin->toasts.first().payload, mixed); // the address as stored
        QCOMPARE(f.seen(mixed), std::optional<qint64>(uid));
        QCOMPARE(seenMarkerKey(mixed), seenMarkerKey(kAysel));
        // Every seen marker key is stored in lower case.
        for (const QString &key : f.prefs->values.keys())
            if (key.startsWith(QLatin1String("sovra.notify.seen.")))
                QCOMPARE(key, key.toLower());
    }

    void toastTexts_data()
    {
        QTest::addColumn<QList<MessageSummary>>("fresh");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        // With no sender at all, this account address becomes the title.
        const QString account = QStringLiteral("me@sovra-demo.az");
        QTest::newRow("one: the sender's trimmed name, the trimmed subject")
            << QList<MessageSummary>{mail(9, from(QStringLiteral("  Ann Lee "), kAnn), QStringLiteral("  Plan  "))}
            << "Ann Lee" << "Plan";
        QTest::newRow("one: a blank name gives the address")
            << QList<MessageSummary>{mail(9, from(QStringLiteral("   "), kAnn))} << kAnn << "Subject";
        QTest::newRow("one: no name gives the address")
            << QList<MessageSummary>{mail(9, from(std::nullopt, kAnn))} << kAnn << "Subject";
        QTest::newRow("one: no sender gives the account")
            << QList<MessageSummary>{mail(9, std::nullopt)} << account << "Subject";
        QTest::newRow("one: a blank subject")
            << QList<MessageSummary>{mail(9, from(QStringLiteral("Ann"), kAnn), QStringLiteral(" \t"))}
            << "Ann" << "(no subject)";
        QTest::newRow("several: names, else the address")
            << QList<MessageSummary>{mail(9, from(QStringLiteral("Ann"), kAnn)),
                                     mail(8, from(QStringLiteral("Ann"), kAnn)),
                                     mail(7, from(std::nullopt, QStringLiteral("bob@demo.az")))}
            << "3 new messages" << "Ann, Ann, bob@demo.az";
        // Empty names and missing senders are left out of the body but still counted in the title.
        QTest::newRow("several: empty names and missing senders drop out")
            << QList<MessageSummary>{mail(9, from(QString(), kAnn)), mail(8, std::nullopt),
                                     mail(7, from(QStringLiteral("Cem"), QStringLiteral("cem@demo.az")))}
            << "3 new messages" << "Cem";
        QTest::newRow("several: only the first three senders")
            << QList<MessageSummary>{mail(9, from(QStringLiteral("A"), kAnn)), mail(8, from(QStringLiteral("B"), kAnn)),
                                     mail(7, from(QStringLiteral("C"), kAnn)), mail(6, from(QStringLiteral("D"), kAnn))}
            << "4 new messages" << "A, B, C";
    }
    void toastTexts()
    {
        QFETCH(QList<MessageSummary>, fresh);
        QFETCH(QString, title);
        QFETCH(QString, body);
        // Only the preferences store and the English locale are set up; newMailText gets the
        // texts, the account and the list directly.
        state::Container c;
        c.overrideWithValue(preferencesStoreProvider, std::shared_ptr<PreferencesStore>(std::make_shared<MemoryPreferencesStore>()));
        c.notifier(localeProvider)->set(QStringLiteral("en"));
        const NewMailText text = newMailText(*c.read(lProvider), QStringLiteral("me@sovra-demo.az"), fresh);
        QCOMPARE(text.title, title);
        QCOMPARE(text.body, body);
    }

    void selfTestReportsPermissionToastAndSound()
    {
        Fixture f;
        const QString ok = QStringLiteral("icazə=lazım deyil · bildiriş=ok · səs=bu platformada bildirişin öz səsi");
        expectLog(QStringLiteral("[sovra-notify] permission: null"));
        expectLog(QStringLiteral("[sovra-notify] self-test: ") + ok);
        QCOMPARE(await(f.notifications()->selfTest()), ok);
        QCOMPARE(f.service.shown.size(), 1);
        QCOMPARE(f.service.shown.first().summary, QStringLiteral("Sovra"));
        QCOMPARE(f.service.shown.first().body, QStringLiteral("Notifications work — this is how new mail will appear."));
        // The self-test toast has id 0 and an empty payload, so a tap on it names no mailbox. The
        // watcher's next id stays at 1.
        QCOMPARE(f.plugin->toasts.first().id, 0);
        QVERIFY(f.plugin->toasts.first().payload.isEmpty());
        QCOMPARE(f.watcher()->nextId(), 1);

        // A service that refuses: the report says so instead of failing.
        f.service.refusal = QStringLiteral("no screen to show it on");
        // The refusal shows up as the error name and message inside the report; selfTest does not
        // throw.
        const QString refused = QStringLiteral("icazə=lazım deyil · bildiriş=XƏTA org.freedesktop.DBus.Error.Failed: "
                                               "no screen to show it on · səs=bu platformada bildirişin öz səsi");
        QCOMPARE(await(f.notifications()->selfTest()), refused);

        // The settings page's test row gets the same report as the value of a successful action.
        NotifySettingsModel settings(f.app->c);
        // qmlTaskResult waits for the task the view starts and returns its ActionResult.
        const ActionResult viewResult = qmlTaskResult(settings.selfTest());
        QVERIFY(viewResult.ok);
        QCOMPARE(viewResult.value.toString(), refused);
    }

    void aFailingMailboxIsSkipped()
    {
        Fixture f;
        f.check();
        const QByteArray ayselToken = f.app->tokenOf(kAysel).toUtf8();
        // Only the active account's message-list requests get a 503 with a JSON message. The
        // watcher logs that message and skips the mailbox.
        f.server.setReplyHook([ayselToken](const standin::ReceivedRequest &r, standin::ScriptedReply &reply) {
            if (r.bearerToken() == ayselToken && r.path.endsWith(QLatin1String("/messages"))) {
                reply.status = 503;
                reply.body = QJsonDocument(QJsonObject{{QStringLiteral("message"), QStringLiteral("Poçt serveri cavab vermir")}})
                                 .toJson(QJsonDocument::Compact);
            }
        });
        // The marker exists here because of the first check, so dereferencing the optional is
        // fine.
        const qint64 ayselSeen = *f.seen(kAysel);
        f.deliver(kAysel, QStringLiteral("Lost for now"));
        const int uid = f.deliver(kNurlan, QStringLiteral("Still here"));
        expectLog(QStringLiteral("[sovra-notify] aysel@nurlan-tikinti.az: the inbox was not read: Poçt serveri cavab vermir"));
        f.check();
        QCOMPARE(f.plugin->toasts.size(), 1);
        QCOMPARE(f.plugin->toasts.first().payload, kNurlan);
        QCOMPARE(f.seen(kNurlan), std::optional<qint64>(uid));
        QCOMPARE(f.seen(kAysel), std::optional<qint64>(ayselSeen));

        // An ended session of the active mailbox: its own token is refused, and the watcher's
        // request (with a token of its own) does not end the session here.
        f.server.setReplyHook({});
        // The active account's token is expired on the server before the next check.
        f.server.expireToken(QString::fromUtf8(ayselToken));
        f.check();
        QCOMPARE(f.app->s().activeEmail, std::optional<QString>(kAysel));
        QCOMPARE(f.app->s().accounts.size(), 2);
    }

    void tapNamesTheStoredMailbox()
    {
        Fixture f;
        f.check();
        f.deliver(kNurlan, QStringLiteral("One"));
        f.deliver(kAysel, QStringLiteral("Two"));
        f.check();
        await(f.notifications()->selfTest());
        // Three toasts: two for mail and one from the self-test.
        QCOMPARE(f.service.shown.size(), 3);
        const uint nurlanToast = f.service.shown.at(0).id;
        const uint ayselToast = f.service.shown.at(1).id;
        const uint selfTestToast = f.service.shown.at(2).id;

        // The click comes with the token by which a Wayland window may raise itself.
        qunsetenv("XDG_ACTIVATION_TOKEN");
        f.service.click(nurlanToast, QStringLiteral("default"), QStringLiteral("token-of-the-click"));
        // The click comes back asynchronously over the bus, so the test polls for the tapped
        // value.
        QVERIFY(QTest::qWaitFor([&] { return f.tapped() == std::optional<QString>(kNurlan); }, 5000));
        QCOMPARE(qgetenv("XDG_ACTIVATION_TOKEN"), QByteArray("token-of-the-click"));
        qunsetenv("XDG_ACTIVATION_TOKEN");
        // Resetting the tap lets the next wait see a new value.
        f.app->c.set(notificationTapProvider, std::optional<QString>());

        // A toast without a payload, an unknown id and another action name nothing; the
        // click after them shows that they have all arrived.
        f.service.click(selfTestToast);
        f.service.click(4242);
        f.service.click(nurlanToast, QStringLiteral("other"));
        f.service.click(ayselToast);
        QVERIFY(QTest::qWaitFor([&] { return f.tapped().has_value(); }, 5000));
        QCOMPARE(f.tapped(), std::optional<QString>(kAysel));
        f.app->c.set(notificationTapProvider, std::optional<QString>());

        // The same signal from anyone but the service is not a click.
        QDBusConnection stranger = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("sovra-test-stranger"));
        QDBusMessage fake = QDBusMessage::createSignal(DBusNotifications::path, DBusNotifications::interface,
                                                       QStringLiteral("ActionInvoked"));
        fake << nurlanToast << QStringLiteral("default");
        stranger.send(fake);
        // Nothing is expected to happen, so a fixed wait stands in for a condition to poll.
        QTest::qWait(300);
        QCOMPARE(f.tapped(), std::nullopt);
        QDBusConnection::disconnectFromBus(QStringLiteral("sovra-test-stranger"));

        // A mailbox removed since its toast: the tap signs nobody in and names nothing.
        await(f.app->auth()->removeAccount(kNurlan));
        f.service.click(nurlanToast);
        QTest::qWait(300);
        QCOMPARE(f.tapped(), std::nullopt);
        QCOMPARE(f.app->s().accounts.size(), 1);
        QCOMPARE(f.app->s().activeEmail, std::optional<QString>(kAysel));
    }

    void seenMarkersGoWithTheirMailbox()
    {
        Fixture f;
        f.check();
        QVERIFY(f.seen(kNurlan) && f.seen(kAysel));
        await(f.app->auth()->removeAccount(kNurlan));
        // The marker is removed asynchronously after the account is removed, so the test polls for
        // it.
        QVERIFY(QTest::qWaitFor([&] { return !f.seen(kNurlan); }, 5000));
        QVERIFY(f.seen(kAysel));
        await(f.app->auth()->logout());
        QVERIFY(QTest::qWaitFor([&] { return !f.seen(kAysel); }, 5000));

        // Signed in again after mail arrived: a fresh start, nothing announced.
        f.deliver(kNurlan, QStringLiteral("While away"));
        // After signing in again, the first check sets a new baseline at the current newest uid.
        f.app->signIn(kNurlan);
        f.check();
        QVERIFY(f.service.shown.isEmpty());
        QCOMPARE(f.seen(kNurlan), std::optional<qint64>(f.newestInInbox(kNurlan)));
    }

    void aPreferencesFailureEndsTheCheck()
    {
        Fixture f;
        f.prefs->failWrites = true;
        // With writes failing, check() throws PreferencesError through await.
        QVERIFY_THROWS_EXCEPTION(PreferencesError, f.check());
        // The next check runs normally.
        f.prefs->failWrites = false;
        f.check();
        QVERIFY(f.seen(kNurlan) && f.seen(kAysel));
    }

    void startUpHookRunsTheSelfTestOnlyForOne_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("runs");
        QTest::newRow("unset") << QByteArray() << false;
        QTest::newRow("0") << QByteArray("0") << false;
        QTest::newRow("true") << QByteArray("true") << false;
        QTest::newRow("1 with a blank") << QByteArray(" 1") << false;
        // Only the exact value "1" arms the self-test; a leading blank or "true" does not.
        QTest::newRow("1") << QByteArray("1") << true;
    }
    void startUpHookRunsTheSelfTestOnlyForOne()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, runs);
        Fixture f;
        if (value.isNull())
            qunsetenv("SOVRA_SELFTEST");
        else
            qputenv("SOVRA_SELFTEST", value);
        const bool armed = armSelfTest(f.app->c, 10);
        // The variable is cleared right after arming, so the result depends only on the value
        // armSelfTest saw.
        qunsetenv("SOVRA_SELFTEST");
        QCOMPARE(armed, runs);
        if (runs)
            QVERIFY(QTest::qWaitFor([&] { return !f.service.shown.isEmpty(); }, 5000));
        else
            QTest::qWait(100);
        QCOMPARE(f.service.shown.size(), runs ? 1 : 0);
    }

    void switchesLoadAndReachTheView()
    {
        Fixture f;
        // The switch is stored as off before start(), and the model has to load it.
        f.prefs->values.insert(NotifyPrefs::notifyKey, false);
        f.start();
        NotifySettingsModel settings(f.app->c);
        // The preferences load asynchronously, so the test waits for loaded() before reading the
        // values.
        QVERIFY(QTest::qWaitFor([&] { return f.app->c.notifier(notifyPrefsProvider)->loaded(); }, 5000));
        QCOMPARE(settings.notify(), false);
        QCOMPARE(settings.sounds(), true); // missing: on
        settings.setSounds(false);
        QCOMPARE(settings.sounds(), false);
        // setSounds writes through to the preferences store and leaves notify unchanged.
        QCOMPARE(f.prefs->values.value(NotifyPrefs::soundsKey), QVariant(false));
        QCOMPARE(settings.notify(), false);
    }
};

QTEST_MAIN(TestMailWatcher)
#include "tst_mail_watcher.moc"
