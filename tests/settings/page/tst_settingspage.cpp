// The settings page's rules and view models: storage figures, delay texts, the profile
// tab's rows by session, undo send, the account photo and notifications.
#include "SettingsHarness.h"

#include "core/auth/AuthState.h"
#include "core/notify/NotificationPlugin.h"
#include "core/notify/NotifySettingsModel.h"
#include "core/platform/ImagePicker.h"
#include "core/storage/PreferencesStore.h"
#include "core/widgets/states/SnackHost.h"
#include "features/settings/SettingsScreenModel.h"
#include "features/settings/SettingsRows.h"
#include "features/scheduled/UndoSend.h"
#include "core/auth/ProfileProviders.h"
#include "features/settings/SecurityProviders.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace sovra;
using authtest::await;
using authtest::kAysel;
using authtest::kNurlan;

namespace {

// Wraps a quota object in the stats document that storageFigures reads, as {"quota": {...}}.
QJsonObject quota(const QJsonObject &q)
{
    return QJsonObject{{QStringLiteral("quota"), q}};
}

/// The picker the page uses: what it gives next (none: cancelled), or a failure.
class FakePicker : public ImagePicker {
public:
    // Read by cameraAvailable, which decides whether openPhotoSheet offers the Camera choice.
    bool camera = false;
    // The result the next pick returns; empty stands for a cancelled pick.
    std::optional<PickedImage> next;
    // When set, pick throws after counting, as a dialog that could not open.
    bool fail = false;
    int picks = 0;
    // Runs inside pick before the result is given, so a test can change the session while the
    // picker is open.
    std::function<void()> onPick;
    bool cameraAvailable() const override { return camera; }
    // Counts first, then runs onPick, then throws or returns next, so picks also counts failed and
    // cancelled picks.
    QCoro::Task<std::optional<PickedImage>> pick(QObject *, ImageSource) override
    {
        ++picks;
        if (onPick)
            onPick();
        if (fail)
            throw std::runtime_error("no dialog");
        co_return next;
    }
};

// Notification plugin that only counts permission requests and always grants them.
class CountingPlugin : public NotificationPlugin {
public:
    int asked = 0;
    QCoro::Task<void> initialise(QString, QString, QString) override { co_return; }
    QCoro::Task<std::optional<bool>> requestPermission() override
    {
        ++asked;
        co_return true;
    }
    QCoro::Task<void> show(Toast) override { co_return; }
};

/// A session controller whose state the test sets.
class TestAuth : public AuthController {
    Q_OBJECT
public:
    using AuthController::AuthController;
    // Makes the protected setState reachable, so a test can put in any AuthState directly.
    void put(AuthState s) { setState(std::move(s)); }
    int signOuts = 0;
    // Counts sign-outs without changing the session, so a test can check whether the page's
    // sign-out reached the controller.
    QCoro::Task<void> logout() override
    {
        ++signOuts;
        co_return;
    }
};

// Same count as SettingsHarness::requests, except the method is given as bytes.
int countRequests(const standin::StandinServer &server, const QByteArray &method, const QString &suffix)
{
    int n = 0;
    for (const standin::ReceivedRequest &r : server.requests())
        if (r.method == method && r.path.endsWith(suffix))
            ++n;
    return n;
}

/// The texts of a language.
std::shared_ptr<const L> textsIn(const QString &language)
{
    // A fresh container on each call; the locale is set before lProvider is read, so the texts
    // come in that language.
    state::Container c;
    c.notifier(localeProvider)->set(language);
    return c.read(lProvider);
}

QStringList uploadLeftovers()
{
    // Lists upload temporaries in the temp folder, which initTestCase points at this run's own
    // folder.
    return QDir(QDir::tempPath()).entryList({QStringLiteral("sovra-upload-*")}, QDir::Files);
}

} // namespace

class TestSettingsPage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void bytesText_data();
    void bytesText();
    void bytesTextFollowsLanguage_data();
    void bytesTextFollowsLanguage();
    void storageFigures_data();
    void storageFigures();
    void delayTexts();
    void aboutTexts();
    void profileRows_data();
    void profileRows();
    void signOutInertWhileBusy();
    void undoSendAfterSwitch();
    void photoSheetAndPick();
    void photoFailures();
    void photoAfterSwitch();
    void companyAndManagerViews();
    void undoSend();
    void notifyAsksPermission();

private:
    // The folder TMPDIR points at for the whole run.
    QTemporaryDir m_temp;
    // The picker the fixture's imagePickerProvider hands out; startFixture resets its fields
    // before each test.
    std::shared_ptr<FakePicker> m_picker = std::make_shared<FakePicker>();
    // Made on first use by startFixture and reused by every later test that runs against the
    // server.
    std::unique_ptr<authtest::Fixture> m_fx;
    authtest::App &app() { return *m_fx->app; }
    // Creates the shared fixture once, then resets the reply hook and the picker so a test that
    // failed midway leaves nothing scripted for the next one.
    void startFixture();
};

void TestSettingsPage::initTestCase()
{
    // A temporary folder of its own: the upload's leftovers are counted there, and programs
    // run side by side write theirs to the system's.
    QVERIFY(m_temp.isValid());
    // Set before anything asks for the temp path; the comparison stops the run if QDir::tempPath
    // does not follow it.
    qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
    QCOMPARE(QDir::tempPath(), QDir::cleanPath(m_temp.path()));
}

void TestSettingsPage::bytesText_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    // Below 1024 bytes the count is shown in bytes unchanged.
    QTest::newRow("zero") << qint64(0) << "0 B";
    QTest::newRow("1023") << qint64(1023) << "1023 B";
    QTest::newRow("1024") << qint64(1024) << "1 KB";
    // 1535/1024 is about 1.499 and shows 1 KB, while 1536/1024 is exactly 1.5 and shows 2 KB:
    // halves round up.
    QTest::newRow("1535 rounds down") << qint64(1535) << "1 KB";
    QTest::newRow("1536 rounds up") << qint64(1536) << "2 KB";
    // The unit depends on the raw count, not on the rounded figure: 1048575 is still below 1 MiB,
    // so it shows 1024 KB.
    QTest::newRow("1048575") << qint64(1048575) << "1024 KB";
    QTest::newRow("1048576") << qint64(1048576) << "1 MB";
    QTest::newRow("1073741823") << qint64(1073741823) << "1024 MB";
    // From 1 GiB on, one decimal is kept.
    QTest::newRow("1073741824") << qint64(1073741824) << "1.0 GB";
    QTest::newRow("5368709120") << qint64(5368709120) << "5.0 GB";
    // 1342177280/1073741824 is 1.25, shown as 1.3, so the half rounds up here too.
    QTest::newRow("1.25 GiB") << qint64(1342177280) << "1.3 GB";
}

void TestSettingsPage::bytesText()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    // Every row is checked against the English texts.
    QCOMPARE(storageBytesText(bytes, *textsIn(QStringLiteral("en"))), text);
}

// The units are the language's, the default Azerbaijani among them.
void TestSettingsPage::bytesTextFollowsLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text");
    QTest::newRow("az") << "az" << "5 bayt · 586 KB · 12 MB · 5.0 GB";
    QTest::newRow("tr") << "tr" << "5 bayt · 586 KB · 12 MB · 5.0 GB";
    QTest::newRow("ru") << "ru" << "5 Б · 586 КБ · 12 МБ · 5.0 ГБ";
    QTest::newRow("en") << "en" << "5 B · 586 KB · 12 MB · 5.0 GB";
}

void TestSettingsPage::bytesTextFollowsLanguage()
{
    QFETCH(QString, language);
    const std::shared_ptr<const L> l = textsIn(language);
    QStringList parts;
    // 600000/1024 is about 585.9, giving 586 KB; 12 << 20 is 12 MiB and 5 << 30 is 5 GiB.
    // Azerbaijani and Turkish expect the same line, and Russian only changes the unit words.
    for (qint64 bytes : {qint64(5), qint64(600000), qint64(12) << 20, qint64(5) << 30})
        parts << storageBytesText(bytes, *l);
    // QTEST compares the joined line with the current row's "text" column.
    QTEST(parts.join(QStringLiteral(" · ")), "text");
}

void TestSettingsPage::storageFigures_data()
{
    QTest::addColumn<QJsonObject>("stats");
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("unlimited");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("tone");
    // The values are JSON values, so rows can pass integers, doubles or strings to test how each
    // one is read.
    const auto q = [](QJsonValue used, QJsonValue limit, QJsonValue unlimited = false) {
        return quota({{"used_bytes", used}, {"limit_bytes", limit}, {"is_unlimited", unlimited}});
    };
    // The rows set the tone limits: a ratio up to 0.75 is accent, above 0.75 up to 0.9 is warning,
    // above 0.9 is danger.
    const int accent = int(StorageTone::accent), warning = int(StorageTone::warning), danger = int(StorageTone::danger);
    // Without a quota object, or with a quota that is not an object, the figures are absent and
    // the text is empty.
    QTest::newRow("no quota") << QJsonObject{{"messages", 3}} << false << false << "" << 0.0 << accent;
    QTest::newRow("quota not an object") << QJsonObject{{"quota", 5}} << false << false << "" << 0.0 << accent;
    // A zero limit gives a ratio of 0 and not a division failure.
    QTest::newRow("0 of 0") << q(0, 0) << true << false << "0 B / 0 B" << 0.0 << accent;
    QTest::newRow("exactly 0.75") << q(750, 1000) << true << false << "750 B / 1000 B" << 0.75 << accent;
    QTest::newRow("above 0.75") << q(751, 1000) << true << false << "751 B / 1000 B" << 0.751 << warning;
    QTest::newRow("exactly 0.9") << q(900, 1000) << true << false << "900 B / 1000 B" << 0.9 << warning;
    QTest::newRow("above 0.9") << q(901, 1000) << true << false << "901 B / 1000 B" << 0.901 << danger;
    // 2048/1024 would be 2, but the ratio is capped at 1.0.
    QTest::newRow("above the limit") << q(2048, 1024) << true << false << "2 KB / 1 KB" << 1.0 << danger;
    // Unlimited shows only the amount used, with ratio 0 and the accent tone.
    QTest::newRow("unlimited") << q(5368709120.0, 0, true) << true << true << "5.0 GB" << 0.0 << accent;
    // Only a JSON boolean counts as unlimited; the string "true" leaves the quota limited, so
    // 900/1000 gives 0.9 and warning.
    QTest::newRow("unlimited as text") << q(900, 1000, "true") << true << false << "900 B / 1000 B" << 0.9 << warning;
    // The text drops fractions (1023.9 becomes 1023 B, 2047.9 becomes 2047 B, shown as 2 KB),
    // while the ratio keeps them.
    QTest::newRow("fractions dropped") << q(1023.9, 2047.9) << true << false << "1023 B / 2 KB" << 1023.9 / 2047.9 << accent;
    // A quota object whose figures are missing or strings is still present, with both figures read
    // as 0.
    QTest::newRow("figures missing or text") << quota({{"used_bytes", "12"}}) << true << false << "0 B / 0 B" << 0.0
                                             << accent;
}

void TestSettingsPage::storageFigures()
{
    QFETCH(QJsonObject, stats);
    const StorageFigures f = sovra::storageFigures(stats, *textsIn(QStringLiteral("en")));
    QTEST(f.present, "present");
    QTEST(f.unlimited, "unlimited");
    QTEST(f.text, "text");
    QFETCH(double, ratio);
    // Adding 1.0 to both sides lets qFuzzyCompare handle the rows whose ratio is 0.0, where
    // comparing two zeros directly would fail.
    QVERIFY2(qFuzzyCompare(1.0 + f.ratio, 1.0 + ratio), qPrintable(QString::number(f.ratio)));
    QTEST(int(f.tone), "tone");
}

void TestSettingsPage::delayTexts()
{
    state::Container c;
    // lProvider is read again after each locale change to get the texts of that language.
    c.notifier(localeProvider)->set(QStringLiteral("ru"));
    const std::shared_ptr<const L> ru = c.read(lProvider);
    for (int n : {5, 10, 20, 30})
        QCOMPARE(undoSendLabel(*ru, n), QStringLiteral("%1 секунд").arg(n));
    QCOMPARE(undoSendLabel(*ru, 21), QStringLiteral("21 секунда"));
    // A delay of zero shows the language's Off text, and so does a negative one.
    QCOMPARE(undoSendLabel(*ru, 0), ru->settingsOff());
    c.notifier(localeProvider)->set(QStringLiteral("en"));
    const std::shared_ptr<const L> en = c.read(lProvider);
    QCOMPARE(undoSendLabel(*en, 1), QStringLiteral("1 second"));
    QCOMPARE(undoSendLabel(*en, 15), QStringLiteral("15 seconds"));
    QCOMPARE(undoSendLabel(*en, -3), QStringLiteral("Off"));
    // The delays offered, with 0 meaning off.
    QCOMPARE(undoSendChoices(), (QList<int>{0, 5, 10, 20, 30}));
}

void TestSettingsPage::aboutTexts()
{
    // Everything from the first '+' on is dropped, so 2.4.1+318+x shows as 2.4.1.
    QCOMPARE(shownVersion(QStringLiteral("2.4.1+318")), QStringLiteral("2.4.1"));
    QCOMPARE(shownVersion(QStringLiteral("2.4.1+318+x")), QStringLiteral("2.4.1"));
    QCOMPARE(shownVersion(QStringLiteral("2.4.1")), QStringLiteral("2.4.1"));
    // Only the host is kept, without scheme, port or path.
    QCOMPARE(serverHostOf(QStringLiteral("https://mail.example.az/api/v1")), QStringLiteral("mail.example.az"));
    QCOMPARE(serverHostOf(QStringLiteral("http://127.0.0.1:18080/api/v1")), QStringLiteral("127.0.0.1"));
}

// ---- the profile tab's rows by session -----------------------------------------------------

namespace {

// An empty name or company leaves that field unset, which the last profileRows row relies on for
// the subtitle that shows the address.
CompanySession companyOf(bool coManager, const QString &name = QStringLiteral("Nurlan"),
                         const QString &company = QStringLiteral("Nurlan Tikinti MMC"))
{
    CompanySession::Fields f;
    f.coManager = coManager;
    f.jwt = QStringLiteral("jwt");
    f.token = QStringLiteral("token");
    f.email = kNurlan;
    if (!name.isEmpty())
        f.name = name;
    if (!company.isEmpty())
        f.company = company;
    return CompanySession(f);
}

// A logged-in state with, optionally, one kAysel mailbox whose StoredAccount receives managerView;
// busy marks an operation in progress.
AuthState sessionOf(bool mailbox, bool managerView, std::optional<CompanySession> company, bool busy = false)
{
    AuthState s;
    s.stage = AuthStage::loggedIn;
    s.busy = busy;
    s.company = std::move(company);
    if (mailbox) {
        s.accounts = {StoredAccount(kAysel, QStringLiteral("t"), QStringLiteral("Aysel"), managerView)};
        s.activeEmail = kAysel;
        s.account = accountInfoOf(kAysel, QStringLiteral("Aysel"));
    }
    return s;
}

} // namespace

void TestSettingsPage::profileRows_data()
{
    QTest::addColumn<QVariant>("session");
    QTest::addColumn<bool>("mailbox");
    QTest::addColumn<bool>("company");
    QTest::addColumn<bool>("companyOwner");
    QTest::addColumn<bool>("canDeleteAccount");
    QTest::addColumn<bool>("deleteGroup");
    QTest::addColumn<QString>("subtitle");
    const auto v = [](AuthState s) { return QVariant::fromValue(s); };
    // Company session alone, owner: no mailbox can be deleted, but the delete group is still
    // shown.
    QTest::newRow("company shell, owner") << v(sessionOf(false, false, companyOf(false))) << false << true << true
                                          << false << true << "Nurlan Tikinti MMC · Manager";
    QTest::newRow("mailbox user") << v(sessionOf(true, false, std::nullopt)) << true << false << false << true << true
                                  << "";
    QTest::newRow("co-manager with mailbox") << v(sessionOf(true, false, companyOf(true))) << true << true << false
                                             << true << true << "Nurlan Tikinti MMC · Manager";
    QTest::newRow("owner with mailbox") << v(sessionOf(true, false, companyOf(false))) << true << true << true << true
                                        << true << "Nurlan Tikinti MMC · Manager";
    // Manager view takes away mailbox deletion even for the owner.
    QTest::newRow("manager view") << v(sessionOf(true, true, companyOf(false))) << true << true << true << false << true
                                  << "Nurlan Tikinti MMC · Manager";
    // Co-manager without a mailbox: no delete group, and with no name or company the subtitle
    // falls back to the address.
    QTest::newRow("co-manager, no mailbox") << v(sessionOf(false, false, companyOf(true, "", ""))) << false << true
                                            << false << false << false << QString(kNurlan + " · Manager");
}

void TestSettingsPage::profileRows()
{
    QFETCH(QVariant, session);
    state::Container c;
    // TestAuth stands in as the controller so the test can set its state; the two-factor status is
    // fixed at enabled.
    c.overrideWith(authControllerProvider, [](state::Ref ref) { return std::make_shared<TestAuth>(ref); });
    c.overrideWith(twoFactorProvider, [](state::Ref) -> QCoro::Task<TwoFactorStatus> {
        TwoFactorStatus::Fields f;
        f.enabled = true;
        co_return TwoFactorStatus(f);
    });
    c.overrideWith(secureStoreProvider, [](state::Ref) {
        return std::make_shared<SecureStore>(std::make_shared<MemoryProtectedStore>());
    });
    c.notifier(localeProvider)->set(QStringLiteral("en"));
    // The start's restore ends first, so that it never overwrites the session set here.
    c.notifier(authControllerProvider);
    QTRY_VERIFY(c.read(authControllerProvider).stage != AuthStage::checking);
    // The cast is valid because the override above always builds a TestAuth.
    std::static_pointer_cast<TestAuth>(c.notifier(authControllerProvider))->put(session.value<AuthState>());
    ProfileTabModel tab(c);
    QTEST(tab.mailbox(), "mailbox");
    QTEST(tab.company(), "company");
    QTEST(tab.companyOwner(), "companyOwner");
    QTEST(tab.canDeleteAccount(), "canDeleteAccount");
    QTEST(tab.deleteGroup(), "deleteGroup");
    QTEST(tab.managerSubtitle(), "subtitle");
    // twoStep comes from an asynchronous provider, so it is polled until it settles.
    QTRY_COMPARE(tab.twoStep(), QStringLiteral("On"));

    SettingsScreenModel page(c);
    // The page and the tab must agree on whether deletion is offered.
    QCOMPARE(page.canDeleteAccount(), tab.canDeleteAccount());
    QCOMPARE(page.twoStep(), QStringLiteral("On"));
}

void TestSettingsPage::signOutInertWhileBusy()
{
    state::Container c;
    c.overrideWith(authControllerProvider, [](state::Ref ref) { return std::make_shared<TestAuth>(ref); });
    c.overrideWith(secureStoreProvider, [](state::Ref) {
        return std::make_shared<SecureStore>(std::make_shared<MemoryProtectedStore>());
    });
    const auto auth = std::static_pointer_cast<TestAuth>(c.notifier(authControllerProvider));
    QTRY_VERIFY(c.read(authControllerProvider).stage != AuthStage::checking);
    auth->put(sessionOf(true, false, std::nullopt, true));
    ProfileTabModel tab(c);
    SettingsScreenModel page(c);
    QVERIFY(!tab.signOutEnabled());
    QVERIFY(page.sessionBusy());
    // Both sign-out entries are called while busy; the short wait gives any task they might start
    // time to reach logout, and none may.
    tab.signOut();
    page.signOut();
    QTest::qWait(20);
    QCOMPARE(auth->signOuts, 0);
    // Once the session is no longer busy, the tab's sign-out reaches logout exactly once.
    auth->put(sessionOf(true, false, std::nullopt, false));
    QVERIFY(tab.signOutEnabled());
    tab.signOut();
    QTRY_COMPARE(auth->signOuts, 1);
}

// ---- against the stand-in ------------------------------------------------------------------

void TestSettingsPage::startFixture()
{
    // One stand-in and one application for the whole run; each test starts the session over.
    if (!m_fx) {
        m_fx = std::make_unique<authtest::Fixture>();
        // The override is set before any page reads the picker provider.
        app().c.overrideWith(imagePickerProvider, [this](state::Ref) -> std::shared_ptr<ImagePicker> { return m_picker; });
    }
    m_fx->server.setReplyHook({});
    m_picker->camera = false;
    m_picker->next.reset();
    m_picker->fail = false;
    m_picker->picks = 0;
    m_picker->onPick = {};
}

void TestSettingsPage::undoSend()
{
    startFixture();
    QVERIFY(settingstest::startOver(app(), {kNurlan}));
    // Written on the server after sign-in; the row picks it up when it loads.
    m_fx->server.state().mailbox(kNurlan)->settings.insert(QStringLiteral("undo_send_seconds"), 15);
    UndoSendRowModel row(app().c);
    QTRY_VERIFY(row.loaded());
    QCOMPARE(row.seconds(), 15);
    QCOMPARE(row.label(), QStringLiteral("15 seconds"));
    // Clears the loading traffic, so the counts below cover only the choices.
    m_fx->server.clearRequests();

    // The same delay sends nothing.
    row.panelOpened();
    // Choosing the current delay succeeds without any PUT.
    QVERIFY(await(row.chooseNow(15)).ok);
    QCOMPARE(countRequests(m_fx->server, "PUT", "/settings"), 0);

    // Another is shown at once and saved alone.
    row.panelOpened();
    auto saving = row.chooseNow(10);
    // The new delay shows before the save has finished.
    QCOMPARE(row.seconds(), 10);
    QVERIFY(await(std::move(saving)).ok);
    QCOMPARE(countRequests(m_fx->server, "PUT", "/settings"), 1);
    const QJsonObject body = m_fx->server.lastRequest().json();
    // Only the changed setting is sent, inside "payload".
    QCOMPARE(body, (QJsonObject{{"payload", QJsonObject{{"undo_send_seconds", 10}}}}));

    // A refused save: the service's reason on the snack bar, the old delay back.
    m_fx->server.setReplyHook([](const standin::ReceivedRequest &r, standin::ScriptedReply &reply) {
        // Only PUT requests to /settings are refused, with a 422 and a message.
        if (r.method == "PUT" && r.path.endsWith("/settings")) {
            reply.status = 422;
            reply.body = R"({"message":"Too long a wait."})";
        }
    });
    row.panelOpened();
    QVERIFY(!await(row.chooseNow(30)).ok);
    // After the refusal the row falls back to the last saved delay, 10, and the snack bar shows
    // the service's message.
    QCOMPARE(row.seconds(), 10);
    QCOMPARE(app().c.read(snackHostProvider)->text(), QStringLiteral("Too long a wait."));

    // Reset so the tests that follow get normal replies.
    m_fx->server.setReplyHook({});
}

void TestSettingsPage::undoSendAfterSwitch()
{
    startFixture();
    QVERIFY(settingstest::startOver(app(), {kNurlan}));
    UndoSendRowModel row(app().c);
    QTRY_VERIFY(row.loaded());
    row.panelOpened();
    // The panel was opened for nurlan@; aysel@ becomes active after that.
    app().signIn(kAysel); // another identity becomes the active one
    QTRY_VERIFY(row.loaded());
    m_fx->server.clearRequests();
    // The choice differs from the loaded delay, so a PUT would be needed if it applied; the test
    // expects none because the panel was opened for the earlier identity.
    QVERIFY(await(row.chooseNow(row.seconds() == 20 ? 30 : 20)).ok);
    QCOMPARE(countRequests(m_fx->server, "PUT", "/settings"), 0);
}

void TestSettingsPage::photoSheetAndPick()
{
    startFixture();
    QVERIFY(settingstest::startOver(app(), {kNurlan}));
    // The photo is removed on the server and the profile and avatar providers are reloaded, so the
    // page starts without a photo.
    m_fx->server.state().mailbox(kNurlan)->avatar.clear();
    app().c.invalidate(meProvider);
    app().c.invalidate(myAvatarProvider);
    SettingsScreenModel page(app().c);
    QTRY_VERIFY(!page.email().isEmpty());
    QTest::qWait(50);
    QVERIFY(!page.hasPhoto());

    // Without a photo or a camera: the gallery alone.
    QCOMPARE(page.openPhotoSheet(), (QVariantList{int(SettingsScreenModel::Gallery)}));
    // With a camera, Camera comes before Gallery; Remove only appears once a photo exists.
    m_picker->camera = true;
    QCOMPARE(page.openPhotoSheet(), (QVariantList{int(SettingsScreenModel::Camera), int(SettingsScreenModel::Gallery)}));

    // A cancelled pick sends nothing and leaves the card idle.
    m_fx->server.clearRequests();
    // A cancelled pick still reports ok, but nothing is uploaded and the card is not busy.
    QVERIFY(await(page.pickNow(ImageSource::gallery, nullptr)).ok);
    QCOMPARE(m_picker->picks, 1);
    QVERIFY(!page.photoBusy());
    QCOMPARE(countRequests(m_fx->server, "POST", "/me/avatar"), 0);

    // A 4000 × 3000 picture arrives as a JPEG within 1024 × 1024; the temporary JPEG goes.
    QTemporaryDir dir;
    // 4000 × 3000 scaled to fit 1024 × 1024 keeps the 4:3 shape, which gives 1024 × 768.
    QImage big(4000, 3000, QImage::Format_RGB32);
    big.fill(QColor(30, 120, 200));
    const QString path = dir.filePath(QStringLiteral("holiday.png"));
    QVERIFY(big.save(path));
    // Snapshot of upload temporaries, compared afterwards to show the temporary JPEG was removed.
    const QStringList before = uploadLeftovers();
    m_picker->next = PickedImage{path, false};
    // At least two changes are expected over the upload, checked after it ends.
    QSignalSpy busy(&page, &SettingsScreenModel::photoChanged);
    QVERIFY(await(page.pickNow(ImageSource::gallery, nullptr)).ok);
    QCOMPARE(countRequests(m_fx->server, "POST", "/me/avatar"), 1);
    standin::ReceivedRequest upload;
    // The last matching request is taken as the upload.
    for (const standin::ReceivedRequest &r : m_fx->server.requests())
        if (r.method == "POST" && r.path.endsWith("/me/avatar"))
            upload = r;
    const QList<standin::MultipartPart> parts = standin::parseMultipart(upload);
    QCOMPARE(parts.size(), 1);
    QCOMPARE(parts.first().name, QByteArray("file"));
    // The picked file's base name is kept, with a .jpg extension.
    QCOMPARE(parts.first().filename, QByteArray("holiday.jpg"));
    // FF D8 is the JPEG start-of-image marker.
    QVERIFY(parts.first().data.startsWith("\xff\xd8"));
    const QImage sent = QImage::fromData(parts.first().data, "JPEG");
    QCOMPARE(sent.size(), QSize(1024, 768));
    // The picked original stays where it was.
    QVERIFY(QFile::exists(path));
    QCOMPARE(uploadLeftovers(), before);
    QVERIFY(!page.photoBusy());
    QVERIFY(busy.count() >= 2);

    // The profile and the photo reload: removal is offered now.
    QTRY_VERIFY(page.hasPhoto());
    // Once reloaded, Remove is offered; removeNow sends one DELETE and the photo goes.
    QVERIFY(page.openPhotoSheet().contains(int(SettingsScreenModel::Remove)));
    QVERIFY(await(page.removeNow()).ok);
    QCOMPARE(countRequests(m_fx->server, "DELETE", "/me/avatar"), 1);
    QTRY_VERIFY(!page.hasPhoto());
}

void TestSettingsPage::photoFailures()
{
    startFixture();
    QVERIFY(settingstest::startOver(app(), {kNurlan}));
    SettingsScreenModel page(app().c);
    QTemporaryDir dir;
    QImage small(64, 48, QImage::Format_RGB32);
    small.fill(Qt::red);
    const QString path = dir.filePath(QStringLiteral("me.jpg"));
    QVERIFY(small.save(path));
    // Reads the snack bar's current text at each call.
    const auto snack = [this] { return app().c.read(snackHostProvider)->text(); };

    // The service's refusal: its message.
    m_picker->next = PickedImage{path, false};
    // Every request to /me/avatar, upload or removal, is refused with a 422 and a message.
    m_fx->server.setReplyHook([](const standin::ReceivedRequest &r, standin::ScriptedReply &reply) {
        if (r.path.endsWith("/me/avatar")) {
            reply.status = 422;
            reply.body = R"({"message":"The picture is too large."})";
        }
    });
    QVERIFY(!await(page.pickNow(ImageSource::gallery, nullptr)).ok);
    QCOMPARE(snack(), QStringLiteral("The picture is too large."));
    QVERIFY(!page.photoBusy());
    // Removal is refused too, and the snack bar shows the same message.
    QVERIFY(!await(page.removeNow()).ok);
    QCOMPARE(snack(), QStringLiteral("The picture is too large."));
    m_fx->server.setReplyHook({});

    // The picker itself, and a file that is no picture: the page's own text.
    const std::shared_ptr<const L> l = app().c.read(lProvider);
    // A picker that throws shows the page's own failure text, not a service message.
    m_picker->fail = true;
    QVERIFY(!await(page.pickNow(ImageSource::gallery, nullptr)).ok);
    QCOMPARE(snack(), l->settingsPhotoUploadFailed());
    m_picker->fail = false;
    QFile junk(dir.filePath(QStringLiteral("junk.png")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    app().c.read(snackHostProvider)->hide();
    m_picker->next = PickedImage{junk.fileName(), false};
    m_fx->server.clearRequests();
    // A file that does not decode as a picture fails before any upload, with the same text.
    QVERIFY(!await(page.pickNow(ImageSource::gallery, nullptr)).ok);
    QCOMPARE(snack(), l->settingsPhotoUploadFailed());
    QCOMPARE(countRequests(m_fx->server, "POST", "/me/avatar"), 0);
    QVERIFY(!page.photoBusy());
}

void TestSettingsPage::photoAfterSwitch()
{
    startFixture();
    QVERIFY(settingstest::startOver(app(), {kNurlan}));
    SettingsScreenModel page(app().c);
    QTemporaryDir dir;
    QImage small(64, 48, QImage::Format_RGB32);
    small.fill(Qt::green);
    const QString path = dir.filePath(QStringLiteral("me.png"));
    QVERIFY(small.save(path));

    // The sheet was opened for nurlan@; aysel@ became active while the picker was open:
    // nothing is sent.
    page.openPhotoSheet();
    m_picker->next = PickedImage{path, false};
    // aysel@ becomes active while the picker is open, so the picked photo is dropped.
    m_picker->onPick = [this] { app().signIn(kAysel); };
    m_fx->server.clearRequests();
    // The pick still reports ok even though nothing is sent.
    QVERIFY(await(page.pickNow(ImageSource::gallery, nullptr)).ok);
    QCOMPARE(countRequests(m_fx->server, "POST", "/me/avatar"), 0);
    QVERIFY(!page.photoBusy());

    // An upload for aysel@ whose refusal arrives after nurlan@ became active again: it is
    // sent with aysel@'s token, and its answer shows nothing and leaves nothing busy.
    m_fx->server.setReplyHook([](const standin::ReceivedRequest &r, standin::ScriptedReply &reply) {
        // Only uploads are held for 800 ms and then refused, which leaves time to switch back
        // before the answer.
        if (r.method == "POST" && r.path.endsWith(QLatin1String("/me/avatar"))) {
            reply.delayMs = 800;
            reply.status = 422;
            reply.body = "{\"message\":\"Too large.\"}";
            reply.headers.clear();
        }
    });
    app().c.read(snackHostProvider)->hide();
    page.openPhotoSheet();
    m_picker->onPick = nullptr;
    m_picker->next = PickedImage{path, false};
    // The task is started but not awaited yet, so the test can act while the request is in flight.
    QCoro::Task<ActionResult> upload = page.pickNow(ImageSource::gallery, nullptr);
    QVERIFY(QTest::qWaitFor([&] { return countRequests(m_fx->server, "POST", "/me/avatar") == 1; }, 5000));
    // The upload carries aysel@'s token, the identity that was active when it started.
    QCOMPARE(m_fx->server.requests().last().bearerToken(), app().tokenOf(kAysel).toUtf8());
    // Switching back before the delayed refusal arrives.
    await(app().auth()->switchTo(kNurlan));
    // The late refusal for the earlier identity resolves ok, clears busy and opens no snack bar.
    QVERIFY(await(std::move(upload)).ok);
    QVERIFY(!page.photoBusy());
    QVERIFY(!app().c.read(snackHostProvider)->isOpen());
    m_fx->server.setReplyHook({});
}

void TestSettingsPage::companyAndManagerViews()
{
    startFixture();
    // Company session alone, with no mailboxes signed in.
    QVERIFY(settingstest::startOver(app(), {}, true));
    SettingsScreenModel page(app().c);
    QVERIFY(!page.mailbox());
    QVERIFY(!page.canDeleteAccount());
    // The card shows the profile fetched with the company session's token.
    QTRY_COMPARE(page.email(), kNurlan);
    QVERIFY(!page.name().isEmpty());
    // The tab sees the company session as owner and no mailbox.
    ProfileTabModel tab(app().c);
    QVERIFY(tab.company());
    QVERIFY(tab.companyOwner());
    QVERIFY(!tab.mailbox());
}

void TestSettingsPage::notifyAsksPermission()
{
    auto plugin = std::make_shared<CountingPlugin>();
    state::Container c;
    // In-memory preferences, so the setting is stored only for this test.
    c.overrideWithValue(preferencesStoreProvider,
                        std::shared_ptr<PreferencesStore>(std::make_shared<MemoryPreferencesStore>()));
    c.overrideWith(notificationPluginProvider, [plugin](state::Ref) -> std::shared_ptr<NotificationPlugin> { return plugin; });
    NotifySettingsModel notify(c);
    // Turning notifications off never asks for permission.
    notify.setNotify(false);
    QTest::qWait(50);
    QCOMPARE(plugin->asked, 0);
    notify.setNotify(true);
    // Turning them on asks exactly once, and the setting then reads as on.
    QTRY_COMPARE(plugin->asked, 1);
    QVERIFY(notify.notify());
}

// QTEST_MAIN creates the application object and runs the private slots in the order they are
// declared.
QTEST_MAIN(TestSettingsPage)
#include "tst_settingspage.moc"
