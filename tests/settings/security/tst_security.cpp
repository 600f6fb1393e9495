// The security page's rules and view models: the "ago" texts and device glyphs as tables, the
// session rows; against the stand-in the two-step enrolment confirmed with a code computed
// here from the shown key, a stale code, Enter pressed twice, the key and codes kept out of
// every log, store and holder, the clipboard dropping a copied key after a minute, a change of
// identity during a step, and the session list with its close actions.
#include "AuthFixture.h"
#include "Totp.h"

#include "features/settings/SecurityModel.h"
#include "features/settings/SessionRows.h"
#include "features/settings/TwoFactorSetupModel.h"
#include "features/settings/SecurityProviders.h"

#include "core/platform/Clipboard.h"
#include "core/storage/PreferencesStore.h"
#include "core/widgets/states/SnackHost.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <ctime>

using namespace authtest;
using sovra::standin::ReceivedRequest;
using sovra::standin::ScriptedReply;

namespace {

/// Everything the process logs while a test runs.
QStringList g_log;
QMutex g_logLock;
QtMessageHandler g_previous = nullptr;

void capture(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker lock(&g_logLock);
        g_log << message;
    }
    if (g_previous)
        g_previous(type, context, message);
}

/// A clipboard timer that a test plays forward itself.
struct FakeTimer {
    QList<std::pair<std::chrono::milliseconds, std::function<void()>>> due;
    ClipboardTimer timer()
    {
        return [this](std::chrono::milliseconds delay, std::function<void()> task) { due.append({delay, std::move(task)}); };
    }
    void runAll()
    {
        const auto tasks = std::exchange(due, {});
        for (const auto &t : tasks)
            t.second();
    }
};

int count(StandinServer &server, const QByteArray &method, const QString &pathEnd)
{
    int n = 0;
    for (const ReceivedRequest &r : server.requests())
        if (r.method == method && r.path.endsWith(pathEnd))
            ++n;
    return n;
}

QString bareTime(const QDateTime &t)
{
    return t.toString(Qt::ISODate);
}

} // namespace

Q_DECLARE_METATYPE(sovra::SessionDevice)

class TestSecurity : public QObject {
    Q_OBJECT

    std::unique_ptr<StandinServer> standin;
    std::shared_ptr<MemoryProtectedStore> keychain;
    std::unique_ptr<QTemporaryDir> folder;
    QString prefsFile;
    FakeTimer clipboardTimer;
    std::unique_ptr<App> app;

    state::Container &c() { return app->c; }
    QString snackText() { return c().read(snackHostProvider)->text(); }

    std::unique_ptr<TwoFactorSetupModel> setupPage()
    {
        auto vm = std::make_unique<TwoFactorSetupModel>(c());
        if (!QTest::qWaitFor([&] { return vm->view() != TwoFactorSetupModel::Loading; }, 5000))
            qWarning("the status did not load");
        return vm;
    }
    std::unique_ptr<SecurityModel> securityPage()
    {
        auto vm = std::make_unique<SecurityModel>(c());
        if (!QTest::qWaitFor([&] { return vm->sessionsView() == SecurityModel::List; }, 5000))
            qWarning("the sessions did not load");
        return vm;
    }

private slots:
    void initTestCase() { g_previous = qInstallMessageHandler(capture); }
    void cleanupTestCase() { qInstallMessageHandler(g_previous); }

    void init()
    {
        standin = std::make_unique<StandinServer>();
        QVERIFY(standin->listenLoopback(0) != 0);
        keychain = std::make_shared<MemoryProtectedStore>();
        folder = std::make_unique<QTemporaryDir>();
        prefsFile = folder->filePath(QStringLiteral("prefs.ini"));
        app = std::make_unique<App>(*standin, keychain, [this](state::Container &container) {
            container.overrideWith(preferencesStoreProvider, [this](state::Ref) {
                return std::shared_ptr<PreferencesStore>(std::make_shared<SettingsPreferencesStore>(prefsFile));
            });
            container.overrideWith(clipboardProvider,
                                   [this](state::Ref) { return makeSystemClipboard(clipboardTimer.timer()); });
        });
        QVERIFY(app->restored());
        app->signIn(kNurlan);
        QCOMPARE(app->s().activeEmailOrEmpty(), kNurlan);
        QMutexLocker lock(&g_logLock);
        g_log.clear();
    }
    void cleanup()
    {
        standin->setReplyHook({});
        QTest::qWait(100);
        app.reset();
        standin.reset();
        clipboardTimer.due.clear();
    }

    // ---- rules ---------------------------------------------------------------------------

    void ago_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("time"); // seconds before now, or a text as it stands
        QTest::addColumn<QString>("expected");
        QTest::newRow("30 s") << "en" << "30" << "just now";
        QTest::newRow("in the future") << "en" << "-120" << "just now";
        QTest::newRow("1:59") << "en" << "119" << "1 min ago";
        QTest::newRow("59:59") << "en" << "3599" << "59 min ago";
        QTest::newRow("60 min") << "en" << "3600" << "1 hour ago";
        QTest::newRow("23:59 h") << "en" << "86340" << "23 hours ago";
        QTest::newRow("24 h") << "en" << "86400" << "1 day ago";
        QTest::newRow("400 days") << "en" << "34560000" << "400 days ago";
        QTest::newRow("unparsable") << "en" << "yesterday" << "";
        QTest::newRow("ru 21 h") << "ru" << "75600" << "21 час назад";
        QTest::newRow("ru 3 d") << "ru" << "259200" << "3 дня назад";
        QTest::newRow("ru 5 d") << "ru" << "432000" << "5 дней назад";
    }
    void ago()
    {
        QFETCH(QString, lang);
        QFETCH(QString, time);
        QFETCH(QString, expected);
        const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));
        bool number = false;
        const qint64 before = time.toLongLong(&number);
        const QString text = number ? bareTime(now.addSecs(-before)) : time;
        QCOMPARE(sessionAgo(text, now, *lookupL(lang)), expected);
    }

    // A time with a zone is read in it: two hours before now in UTC is two hours ago.
    void agoReadsZones()
    {
        const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));
        const QString utc = now.toUTC().addSecs(-7200).toString(Qt::ISODateWithMs);
        QVERIFY(utc.endsWith(u'Z'));
        QCOMPARE(sessionAgo(utc, now, LEn()), QStringLiteral("2 hours ago"));
    }

    void deviceIcon_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<SessionDevice>("icon");
        QTest::newRow("iPhone") << "iPhone 14" << SessionDevice::Phone;
        QTest::newRow("Android") << "Android · Samsung A54" << SessionDevice::Phone;
        QTest::newRow("mobile, any case") << "MOBILE Safari" << SessionDevice::Phone;
        QTest::newRow("iPad") << "iPad" << SessionDevice::Tablet;
        QTest::newRow("tablet") << "Lenovo Tablet" << SessionDevice::Tablet;
        QTest::newRow("iPhone and iPad") << "iPad sync from iPhone" << SessionDevice::Phone;
        QTest::newRow("Windows") << "Windows · K7Q2M9" << SessionDevice::Computer;
        QTest::newRow("nothing") << "" << SessionDevice::Computer;
    }
    void deviceIcon()
    {
        QFETCH(QString, device);
        QFETCH(SessionDevice, icon);
        QCOMPARE(sessionDeviceIcon(device), icon);
    }

    // Title from "device", else "name", else "Unknown device"; the second line's parts only
    // where present; only a true "is_current" is this device; numeric ids as text.
    void rows()
    {
        const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));
        const QList<QJsonObject> sessions{
            QJsonObject{{"id", 7}, {"device", "iPhone 14"}, {"ip", "203.0.113.5"}, {"last_used_at", bareTime(now.addSecs(-600))}},
            QJsonObject{{"id", "b"}, {"name", "Work laptop"}, {"is_current", true}, {"ip", ""}},
            QJsonObject{{"id", "c"}, {"is_current", "true"}},
        };
        const QList<SessionRow> r = sessionRows(sessions, now, LEn(), {QStringLiteral("c")});
        QCOMPARE(r.size(), 3);
        QCOMPARE(r[0].id, QStringLiteral("7"));
        QCOMPARE(r[0].title, QStringLiteral("iPhone 14"));
        QCOMPARE(r[0].icon, QStringLiteral("smartphone"));
        QCOMPARE(r[0].detail, QStringLiteral("203.0.113.5 · 10 min ago"));
        QCOMPARE(r[1].title, QStringLiteral("Work laptop"));
        QCOMPARE(r[1].icon, QStringLiteral("computer"));
        QVERIFY(r[1].current);
        QCOMPARE(r[1].detail, QStringLiteral("This device"));
        QCOMPARE(r[2].title, QStringLiteral("Unknown device"));
        QVERIFY(!r[2].current);
        QCOMPARE(r[2].detail, QString());
        QVERIFY(r[2].busy && !r[0].busy);
    }

    // ---- two-step setup against the stand-in ---------------------------------------------

    // The shown key is 20 bytes of base32; a code two steps old is refused with a banner; the
    // code computed here from the key confirms, Enter pressed twice sends one confirmation,
    // the codes show (eight) and the status is on with eight codes left. Neither the key nor
    // a code reaches the log, the preferences file, the protected store or a holder.
    void enrolAndConfirm()
    {
        auto vm = setupPage();
        QCOMPARE(vm->view(), TwoFactorSetupModel::Intro);
        QVERIFY(await(vm->startNow()).ok);
        QCOMPARE(vm->view(), TwoFactorSetupModel::Enrolment);
        const QString key = vm->secret();
        QCOMPARE(securitytest::base32Bytes(key).size(), 20);

        const std::time_t now = std::time(nullptr);
        const ActionResult stale = await(vm->confirmNow(securitytest::totpAt(key, now - 60)));
        QVERIFY(!stale.ok);
        QVERIFY(!vm->error().isEmpty());
        QCOMPARE(vm->view(), TwoFactorSetupModel::Enrolment);

        const QString code = securitytest::totpAt(key, std::time(nullptr));
        QCOMPARE(code.size(), 6);
        QCoro::Task<ActionResult> first = vm->confirmNow(code);
        QVERIFY(vm->busy());
        const ActionResult second = await(vm->confirmNow(code));
        QVERIFY(!second.ok && !second.error);
        QVERIFY(await(std::move(first)).ok);
        QCOMPARE(count(*standin, "POST", QStringLiteral("/2fa/confirm")), 2); // the stale one and one more
        QCOMPARE(vm->view(), TwoFactorSetupModel::Codes);
        QCOMPARE(vm->error(), QString());
        QCOMPARE(vm->secret(), QString());
        const QStringList codes = vm->codes();
        QCOMPARE(codes.size(), 8);

        QVERIFY(QTest::qWaitFor([&] {
            const auto &v = c().read(twoFactorProvider);
            return v.hasValue() && !v.isLoading && v.value->enabled();
        }, 5000));
        QCOMPARE(c().read(twoFactorProvider).value->recoveryCodesRemaining(), 8);

        vm->copyCodes();
        QCOMPARE(QGuiApplication::clipboard()->text(), codes.join(u'\n'));
        vm->finish();
        QCOMPARE(vm->codes(), QStringList());
        vm.reset();
        QGuiApplication::clipboard()->clear();
        QTest::qWait(200);

        QStringList secrets{key, code};
        secrets << codes;
        QStringList log;
        {
            QMutexLocker lock(&g_logLock);
            log = g_log;
        }
        QFile prefs(prefsFile);
        const QByteArray prefsBytes = prefs.open(QIODevice::ReadOnly) ? prefs.readAll() : QByteArray();
        const QString stored = QStringList(keychain->values.values()).join(u'\n') + QStringList(keychain->values.keys()).join(u'\n');
        for (const QString &s : std::as_const(secrets)) {
            QVERIFY2(!log.join(u'\n').contains(s), "a secret in the log");
            QVERIFY2(!prefsBytes.contains(s.toUtf8()), "a secret in the preferences");
            QVERIFY2(!stored.contains(s), "a secret in the protected store");
        }
    }

    // A copied key goes on the clipboard for a minute and is removed then; a text the user
    // copied since stays.
    void copiedKeyLeavesTheClipboard()
    {
        auto vm = setupPage();
        QVERIFY(await(vm->startNow()).ok);
        vm->copyKey();
        QCOMPARE(snackText(), QStringLiteral("Key copied"));
        QClipboard *clipboard = QGuiApplication::clipboard();
        QCOMPARE(clipboard->text(), vm->secret());
        QCOMPARE(clipboardTimer.due.size(), 1);
        QCOMPARE(clipboardTimer.due.first().first, std::chrono::milliseconds(std::chrono::seconds(60)));
        clipboardTimer.runAll();
        QCOMPARE(clipboard->text(), QString());

        vm->copyKey();
        clipboard->setText(QStringLiteral("mine"));
        clipboardTimer.runAll();
        QCOMPARE(clipboard->text(), QStringLiteral("mine"));
        clipboard->clear();
    }

    // A change of identity while the enrolment is on its way: the page is asked to close, and
    // the answer that arrives after it shows nothing.
    void identityChangeDropsTheStep()
    {
        auto vm = setupPage();
        standin->setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (r.path.endsWith(QLatin1String("/2fa/enroll")))
                reply.delayMs = 800;
        });
        QSignalSpy closing(vm.get(), &TwoFactorSetupModel::closeRequested);
        QCoro::Task<ActionResult> start = vm->startNow();
        const qint64 keyBefore = c().read(sessionKeyProvider);
        app->signIn(kAysel);
        c().flush();
        QCOMPARE(app->s().activeEmailOrEmpty(), kAysel);
        QVERIFY(c().read(sessionKeyProvider) != keyBefore);
        QVERIFY(closing.count() >= 1);
        await(std::move(start));
        QCOMPARE(vm->secret(), QString());
        QVERIFY(vm->view() != TwoFactorSetupModel::Enrolment);
        QCOMPARE(vm->error(), QString());
        QVERIFY(!vm->busy());
    }

    // Turning off: a wrong password is the banner and the page stays; the right one closes it
    // and the status reads off.
    void turnOff()
    {
        auto vm = setupPage();
        QVERIFY(await(vm->startNow()).ok);
        QVERIFY(await(vm->confirmNow(securitytest::totpAt(vm->secret(), std::time(nullptr)))).ok);
        vm.reset();
        QVERIFY(QTest::qWaitFor([&] {
            const auto &v = c().read(twoFactorProvider);
            return v.hasValue() && !v.isLoading && v.value->enabled();
        }, 5000));
        vm = setupPage();
        QCOMPARE(vm->view(), TwoFactorSetupModel::On);
        QCOMPARE(vm->onHint(), LEn().tfaOnHint() + QStringLiteral("8 recovery codes left."));
        QSignalSpy closing(vm.get(), &TwoFactorSetupModel::closeRequested);
        QVERIFY(!await(vm->disableNow(QString())).ok); // a mailbox needs its password
        QVERIFY(!vm->error().isEmpty());
        QVERIFY(!await(vm->disableNow(QStringLiteral("wrong"))).ok);
        QCOMPARE(closing.count(), 0);
        QVERIFY(await(vm->disableNow(kPassword)).ok);
        QCOMPARE(closing.count(), 1);
        QVERIFY(QTest::qWaitFor([&] {
            const auto &v = c().read(twoFactorProvider);
            return v.hasValue() && !v.isLoading && !v.value->enabled();
        }, 5000));
    }

    // ---- sessions against the stand-in ---------------------------------------------------

    // The demo mailbox lists this client and its earlier devices; "others" shows above one
    // session; a close button's request runs once however often it is tapped; signing out of
    // the others leaves this one alone, without the others button.
    void sessionList()
    {
        auto vm = securityPage();
        const QList<SessionRow> rows = vm->rows();
        QVERIFY(rows.size() >= 4);
        int current = 0;
        for (const SessionRow &r : rows)
            current += r.current ? 1 : 0;
        QCOMPARE(current, 1);
        QVERIFY(vm->othersShown());
        QCOMPARE(vm->twoFactorView(), SecurityModel::Off);

        const SessionRow other = *std::find_if(rows.begin(), rows.end(), [](const SessionRow &r) { return !r.current; });
        QCoro::Task<ActionResult> first = vm->revokeNow(other.id);
        QVERIFY(std::find_if(vm->rows().begin(), vm->rows().end(), [&](const SessionRow &r) { return r.id == other.id; })->busy);
        QVERIFY(!await(vm->revokeNow(other.id)).ok);
        // From the tap until the list without it is here, the row stays and stays busy: its
        // button never works again, and no row below moves up under the pointer meanwhile.
        QStringList seen;
        QObject::connect(vm.get(), &SecurityModel::sessionsChanged, vm.get(), [&] {
            const auto row = std::find_if(vm->rows().begin(), vm->rows().end(), [&](const SessionRow &r) { return r.id == other.id; });
            seen << (row == vm->rows().end() ? QStringLiteral("gone") : row->busy ? QStringLiteral("busy") : QStringLiteral("idle"));
        });
        QVERIFY(await(std::move(first)).ok);
        QCOMPARE(count(*standin, "DELETE", QStringLiteral("/sessions/") + other.id), 1);
        QVERIFY(QTest::qWaitFor([&] { return vm->rows().size() == rows.size() - 1; }, 5000));
        QVERIFY2(!seen.contains(QStringLiteral("idle")), qPrintable(seen.join(u' ')));
        QCOMPARE(seen.last(), QStringLiteral("gone"));

        QVERIFY(await(vm->revokeOthersNow()).ok);
        QVERIFY(QTest::qWaitFor([&] { return vm->rows().size() == 1; }, 5000));
        QVERIFY(vm->rows().first().current);
        QVERIFY(!vm->othersShown());
    }

    // A refused close: the service's message in a snack and no reload of the list.
    void failedRevoke()
    {
        auto vm = securityPage();
        const QString id = vm->rows().last().current ? vm->rows().first().id : vm->rows().last().id;
        standin->setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (r.method == "DELETE" && r.path.contains(QLatin1String("/sessions/"))) {
                reply.status = 403;
                reply.body = R"({"message":"Not allowed here."})";
            }
        });
        standin->clearRequests();
        const ActionResult result = await(vm->revokeNow(id));
        QVERIFY(!result.ok);
        QCOMPARE(snackText(), QStringLiteral("Not allowed here."));
        QTest::qWait(300);
        QCOMPARE(count(*standin, "GET", QStringLiteral("/sessions")), 0);
    }
};

QTEST_MAIN(TestSecurity)
#include "tst_security.moc"
