// The password change and the account deletion against the in-process stand-in: the form's
// checks, where a refusal shows, held answers, which account a deletion sends for and drops,
// and the drafted message to support.
#include "AccountFixture.h"

#include "features/accounts/AccountSwitcherModel.h"
#include "features/mail/MailProviders.h"
#include "features/settings/ChangePasswordModel.h"
#include "features/settings/DeleteAccountModel.h"
#include "features/settings/SupportDraft.h"
#include "features/settings/TwoFactorSetupModel.h"

#include "BuildConfig.h"
#include "DemoState.h"
#include "core/platform/AccountForgetters.h"
#include "core/platform/UrlOpener.h"

#include <QSignalSpy>

using namespace accounttest;
using sovra::testing::await;
using sovra::testing::qmlTaskResult;

namespace {

// Records each address and then reports that opening failed, so a test can check that the page
// still treats the action as done.
struct FakeOpener : UrlOpener {
    QList<QUrl> opened;
    bool open(const QUrl &url) override
    {
        opened << url;
        return false;
    }
};

/// The token the service gives a second sign-in of the address (another device).
QString secondSession(Bed &b, const QString &email)
{
    // An empty token gives a client with no session; logging in under a different client name
    // makes a second session for the same mailbox, apart from the app's own.
    const QJsonObject answer = await(apiWithToken(b.app->c, QString())->login(QStringLiteral("Other"), email, kPassword));
    return answer.value(QStringLiteral("token")).toString();
}

// True when /me answers with this token. Only ApiError means false; any other exception escapes to
// the test.
bool sessionWorks(Bed &b, const QString &token)
{
    try {
        await(apiWithToken(b.app->c, token)->me());
        return true;
    } catch (const ApiError &) {
        return false;
    }
}

} // namespace

// Each test builds its own Bed, so server data, stored sign-ins and preferences start fresh every
// time.
class TestAccount : public QObject {
    Q_OBJECT
private slots:
    // --- the switcher's badge -----------------------------------------------------------

    // The active mailbox's badge follows its inbox as reading reloads the folder list; the
    // count asked at the switch does not hold it at the old figure.
    void theActiveBadgeFollowsTheInbox()
    {
        Bed b;
        b.app->signIn(kNurlan);
        AccountSwitcherModel switcher(b.app->c);
        // Waits up to 10 s for the first load. At least two unread messages are needed so that one
        // fewer is still a count the switcher shows.
        QTRY_VERIFY_WITH_TIMEOUT(!switcher.items().isEmpty() && switcher.items().first().unread > 1, 10000);
        const qint64 before = switcher.items().first().unread;
        standin::Mailbox *box = b.server.state().mailbox(kNurlan);
        const QString inbox = b.server.state().folderIdBySlug(*box, QStringLiteral("inbox"));
        // The loop keeps the last unread inbox message it finds; 0 means none was found.
        int uid = 0;
        for (const standin::MailMessage &m : box->messages)
            if (m.folderId == inbox && m.unread)
                uid = m.uid;
        QVERIFY(uid > 0);
        // The flag changes on the server directly, not through the app, so only a reload of the
        // folder list can show it.
        QVERIFY(b.server.state().setMailFlags(kNurlan, uid, false, std::nullopt));
        // What the reader does after marking a message read.
        b.app->c.invalidate(foldersProvider);
        QTRY_COMPARE_WITH_TIMEOUT(switcher.items().first().unread, before - 1, 10000);
    }

    // --- password change ---------------------------------------------------------------

    void passwordChecks_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("repeat");
        // An empty string means that field shows no message.
        QTest::addColumn<QStringList>("shown"); // current, new, repeat
        const QString enter = QStringLiteral("Enter your current password.");
        const QString shortText = QStringLiteral("Must be at least 8 characters.");
        const QString mismatch = QStringLiteral("The passwords do not match.");
        QTest::newRow("all empty") << QString("") << QString("") << QString("") << QStringList{enter, shortText, ""};
        // Seven units fail the length check even when both entries match.
        QTest::newRow("7 units") << QString("old") << QString("1234567") << QString("1234567") << QStringList{"", shortText, ""};
        QTest::newRow("8 units") << QString("old") << QString("12345678") << QString("12345678") << QStringList{"", "", ""};
        // Blanks are not trimmed: eight spaces are eight units and pass.
        QTest::newRow("eight blanks") << QString("old") << QString("        ") << QString("        ") << QStringList{"", "", ""};
        // "ə" and an emoji: 7 characters but 8 UTF-16 units.
        QTest::newRow("units, not characters") << QString("old") << QStringLiteral("əbcdef\U0001F600") << QStringLiteral("əbcdef\U0001F600")
                                               << QStringList{"", "", ""};
        // The repeat is compared exactly, so one trailing blank is a mismatch.
        QTest::newRow("trailing blank in repeat") << QString("old") << QString("12345678") << QString("12345678 ") << QStringList{"", "", mismatch};
        // A single blank counts as a current password having been entered.
        QTest::newRow("current of one blank") << QString(" ") << QString("12345678") << QString("12345678") << QStringList{"", "", ""};
    }
    void passwordChecks()
    {
        QFETCH(QString, current);
        QFETCH(QString, fresh);
        QFETCH(QString, repeat);
        QFETCH(QStringList, shown);
        Bed b;
        b.app->signIn(kNurlan);
        // The form check is called on its own first. Then save() is expected to give the same
        // messages.
        const PasswordFormCheck check = checkPasswordForm(*b.app->c.read(lProvider), current, fresh, repeat);
        QCOMPARE(QStringList({check.current, check.fresh, check.repeat}), shown);
        ChangePasswordModel vm(b.app->c);
        // qmlTaskResult blocks until the action's task ends.
        const ActionResult r = qmlTaskResult(vm.save(current, fresh, repeat));
        const bool passes = shown == QStringList{"", "", ""};
        // Field messages are compared only when a check fails. When all pass, save() sends the
        // request and the server decides.
        if (!passes)
            QCOMPARE(QStringList({vm.currentError(), vm.newError(), vm.repeatError()}), shown);
        // Nothing is sent unless every check passes.
        QCOMPARE(b.count("POST", QStringLiteral("/password")), passes ? 1 : 0);
        // The rows use "old" as the current password, so even a form that passes is refused.
        QCOMPARE(r.ok, false); // the stand-in refuses the wrong current password
    }

    void passwordRefusalShowsAtItsField()
    {
        Bed b;
        b.app->signIn(kNurlan);
        ChangePasswordModel vm(b.app->c);
        // The wrong current password: under that field only.
        ActionResult r = qmlTaskResult(vm.save(QStringLiteral("wrong-one"), QStringLiteral("new-secret-1"), QStringLiteral("new-secret-1")));
        QVERIFY(!r.ok);
        // The server's refusal comes back as a validation error tied to the current-password
        // field.
        QCOMPARE(r.error->kind(), ApiErrorKind::validation);
        QCOMPARE(vm.currentError(), QStringLiteral("The current password is not correct."));
        QCOMPARE(vm.bannerText(), QString());
        QVERIFY(!vm.busy());

        // Only the confirmation named: the banner, and the fields show nothing.
        b.failWith("POST", QStringLiteral("/password"), 422,
                   R"({"message":"The confirmation does not match.","errors":{"new_password_confirmation":["The confirmation does not match."]}})");
        // This is the right current password, so the refusal comes only from the scripted 422. Its
        // error names a field the page does not show.
        r = qmlTaskResult(vm.save(kPassword, QStringLiteral("new-secret-1"), QStringLiteral("new-secret-1")));
        QVERIFY(!r.ok);
        QCOMPARE(vm.bannerText(), QStringLiteral("The confirmation does not match."));
        QCOMPARE(vm.currentError(), QString());
        QCOMPARE(vm.newError(), QString());
        QVERIFY(!vm.busy());
    }

    void passwordHeldAnswerShowsNothingAfterTheIdentityChanged()
    {
        Bed b;
        b.app->signIn(kNurlan);
        // The second sign-in makes the second mailbox the active one.
        b.app->signIn(kAysel);
        ChangePasswordModel vm(b.app->c);
        QSignalSpy closing(&vm, &ChangePasswordModel::closeRequested);
        b.holdMethod = "POST";
        b.holdSuffix = QStringLiteral("/password");
        // Started leaves the save running so the test can switch accounts while the request is
        // held.
        Started save(vm.save(QStringLiteral("wrong-one"), QStringLiteral("new-secret-1"), QStringLiteral("new-secret-1")));
        // The switch must come after the request has reached the server, or nothing would be held.
        QVERIFY(QTest::qWaitFor([&] { return b.count("POST", QStringLiteral("/password")) == 1; }, 5000));
        QVERIFY(vm.busy());
        QCOMPARE(vm.bannerText(), QString());
        QCOMPARE(vm.currentError(), QString());

        // Another mailbox becomes active: the page closes, and the refusal that comes later
        // shows nowhere.
        await(b.app->auth()->switchTo(kNurlan));
        // The page asks to close once, as soon as the active mailbox changes.
        QCOMPARE(closing.count(), 1);
        b.release();
        QVERIFY(save.resolved());
        QVERIFY(!save.result().ok);
        // The task ends as not ok but carries no error, so the view has nothing to display.
        QVERIFY(!save.result().hasError());
        QCOMPARE(vm.currentError(), QString());
        QCOMPARE(vm.bannerText(), QString());
        // A second save on the closed page sends nothing.
        qmlTaskResult(vm.save(kPassword, QStringLiteral("new-secret-1"), QStringLiteral("new-secret-1")));
        // Still one: the closed page sent nothing more.
        QCOMPARE(b.count("POST", QStringLiteral("/password")), 1);
    }

    void passwordChangeEndsTheOtherSessionsOnly()
    {
        Bed b;
        b.app->signIn(kNurlan);
        // A second session of the same mailbox, as if from another device.
        const QString other = secondSession(b, kNurlan);
        const QString mine = b.app->tokenOf(kNurlan);
        QVERIFY(sessionWorks(b, other));
        // Remembered to prove the password change kept the same stored sign-in.
        const qint64 key = b.app->s().sessionKey;

        ChangePasswordModel vm(b.app->c);
        const ActionResult r = qmlTaskResult(vm.save(kPassword, QStringLiteral("new-secret-1"), QStringLiteral("new-secret-1")));
        QVERIFY(r.ok);
        QCOMPARE(r.value.toString(), QStringLiteral("Password changed."));
        QVERIFY(!vm.busy());
        // The other session no longer works, while the app's own token still does.
        QVERIFY(!sessionWorks(b, other));
        QVERIFY(sessionWorks(b, mine));
        // Nothing of the stored sign-in changed.
        QCOMPARE(b.app->tokenOf(kNurlan), mine);
        QCOMPARE(b.app->s().sessionKey, key);
        QCOMPARE(b.app->s().activeEmail, std::optional<QString>(kNurlan));
    }

    // --- account deletion ----------------------------------------------------------------

    void deletionNeedsTheTick()
    {
        Bed b;
        b.app->signIn(kNurlan);
        DeleteAccountModel vm(b.app->c);
        QCOMPARE(vm.address(), kNurlan);
        // Unticked, the page refuses to delete, and the call returns not ok without sending
        // anything.
        QVERIFY(!vm.canDelete());
        ActionResult r = qmlTaskResult(vm.deleteAccount());
        QVERIFY(!r.ok);
        QCOMPARE(b.count("DELETE", QStringLiteral("/me")), 0);
        vm.setConfirmed(true);
        QVERIFY(vm.canDelete());
        vm.setConfirmed(false);
        QVERIFY(!vm.canDelete());

        // While it runs neither the box nor the button can be used.
        vm.setConfirmed(true);
        b.holdMethod = "DELETE";
        b.holdSuffix = QStringLiteral("/me");
        Started deleting(vm.deleteAccount());
        // Busy is set as the action starts, before the held request can be answered.
        QVERIFY(vm.busy());
        QVERIFY(!vm.canDelete());
        // Unticking is ignored while the deletion runs; the box stays ticked.
        vm.setConfirmed(false);
        QVERIFY(vm.confirmed());
        // A second call while busy returns without a second request. The count after release stays
        // at one.
        qmlTaskResult(vm.deleteAccount());
        QVERIFY(QTest::qWaitFor([&] { return b.count("DELETE", QStringLiteral("/me")) == 1; }, 5000));
        b.release();
        QVERIFY(deleting.resolved());
        QVERIFY(deleting.result().ok);
        QCOMPARE(b.count("DELETE", QStringLiteral("/me")), 1);
    }

    void theDraftToSupport()
    {
        // Subject and body in Azerbaijani as URI components; the account on the last line.
        const QString subject = QStringLiteral("Corvana%20hesab%C4%B1n%C4%B1n%20silinm%C9%99si");
        const QString body = QStringLiteral(
            "Salam!%20Sovra%20hesab%C4%B1m%C4%B1%20t%C9%99tbiqd%C9%99%20sildim.%20Corvana%20hesab%C4%B1m%C4%B1n%20da%20"
            "ba%C4%9Flanmas%C4%B1n%C4%B1%20xahi%C5%9F%20edir%C9%99m.");
        // With no account the body ends after the fixed text.
        QCOMPARE(supportDraftUrl(QStringLiteral("support@sovra.az"), QString()),
                 QStringLiteral("mailto:support@sovra.az?subject=") + subject + QStringLiteral("&body=") + body);
        // The account goes on a separate line. `+` and `@` are percent-encoded, while the
        // apostrophe stays as it is.
        QCOMPARE(supportDraftUrl(QStringLiteral("support@sovra.az"), QStringLiteral("o'neil+x@firma.az")),
                 QStringLiteral("mailto:support@sovra.az?subject=") + subject + QStringLiteral("&body=") + body
                     + QStringLiteral("%0A%0AHesab%3A%20o'neil%2Bx%40firma.az"));
        // A character of the address that would start the query is encoded.
        QVERIFY(supportDraftUrl(QStringLiteral("a?b@x.az"), QString()).startsWith(QStringLiteral("mailto:a%3Fb@x.az?subject=")));

        // The manager's page opens it in the system's mail program, with the company's address,
        // in any interface language.
        Bed b;
        // Manager mode needs a company session.
        QVERIFY(await(b.app->company()->loginWithCorvana(kNurlan, QStringLiteral("corvana-demo-1"))));
        auto opener = std::make_shared<FakeOpener>();
        // Overridden after the Bed is built, so the page reads this opener.
        b.app->c.overrideWithValue(urlOpenerProvider, std::shared_ptr<UrlOpener>(opener));
        // Another interface language; the expected draft below is still the same fixed text.
        b.app->c.notifier(localeProvider)->set(QStringLiteral("ru"));
        DeleteAccountModel vm(b.app->c);
        // In manager mode the page's address is the company session's address, not the active
        // mailbox.
        vm.setManager(true);
        QCOMPARE(vm.address(), b.app->s().company->email());
        QVERIFY(qmlTaskResult(vm.mailUs()).ok); // the opener failed: nothing to show
        QCOMPARE(opener->opened.size(), 1);
        // The opened address is the draft built from the build's support address and the company
        // address.
        QCOMPARE(QString::fromLatin1(opener->opened.first().toEncoded()),
                 supportDraftUrl(QString::fromUtf8(build::kSupportAddress), vm.address()));
    }

    void refusedDeletionKeepsTheSession()
    {
        Bed b;
        b.app->signIn(kNurlan);
        const QString token = b.app->tokenOf(kNurlan);
        const qint64 key = b.app->s().sessionKey;
        // Every DELETE /me now gets 403 with this message.
        b.failWith("DELETE", QStringLiteral("/me"), 403, R"({"message":"Deletion is not allowed."})");
        DeleteAccountModel vm(b.app->c);
        vm.setConfirmed(true);
        const ActionResult r = qmlTaskResult(vm.deleteAccount());
        QVERIFY(!r.ok);
        // The HTTP status survives into the error the page returns.
        QCOMPARE(r.error->status(), std::optional<int>(403));
        QCOMPARE(vm.errorText(), QStringLiteral("Deletion is not allowed."));
        QVERIFY(!vm.busy());
        QVERIFY(vm.canDelete()); // still ticked: it can be tried again
        QCOMPARE(b.app->s().stage, AuthStage::loggedIn);
        QCOMPARE(b.app->s().activeEmail, std::optional<QString>(kNurlan));
        QCOMPARE(b.app->s().sessionKey, key);
        QCOMPARE(b.app->tokenOf(kNurlan), token);
        // No account data was dropped here, and no notice was raised.
        QVERIFY(b.app->forgotten.isEmpty());
        QVERIFY(!b.app->s().notice);
    }

    void deletingOneOfTwoLandsInTheOther()
    {
        Bed b;
        b.app->signIn(kNurlan);
        // The second mailbox becomes active, and it is the one the deletion should remove.
        b.app->signIn(kAysel);
        const QString aysel = b.app->tokenOf(kAysel);
        {
            DeleteAccountModel vm(b.app->c);
            QSignalSpy closing(&vm, &DeleteAccountModel::closeRequested);
            vm.setConfirmed(true);
            QVERIFY(qmlTaskResult(vm.deleteAccount()).ok);
            QCOMPARE(closing.count(), 1);
        }
        // The request carried the active mailbox's token.
        QCOMPARE(b.last("DELETE", QStringLiteral("/me"))->bearerToken(), aysel.toUtf8());
        QCOMPARE(b.app->s().stage, AuthStage::loggedIn);
        QCOMPARE(b.app->s().activeEmail, std::optional<QString>(kNurlan));
        QCOMPARE(b.app->s().accounts.size(), 1);
        // Only the deleted mailbox's local data was dropped, and the remaining mailbox became
        // active with no error.
        QCOMPARE(b.app->forgotten, QStringList{kAysel});
        QVERIFY(!b.app->s().error);
        // Storage follows: a restart opens nurlan@.
        b.app = std::make_unique<App>(b.server, b.keychain);
        QVERIFY(b.app->restored());
        QCOMPARE(b.app->s().activeEmail, std::optional<QString>(kNurlan));
        QCOMPARE(b.app->s().accounts.size(), 1);
    }

    // The service confirmed the deletion, but the cache could not be cleared here (storage
    // locked): the deletion is done all the same, and the next start finishes the forgetting
    // before it reads the session.
    void aDeletionLeftUnfinishedHereEndsAtTheNextStart()
    {
        Bed b;
        b.app->signIn(kNurlan);
        b.app->signIn(kAysel);
        // Every cache forget reports failure, as when storage is locked.
        b.app->c.overrideWith(cacheForgetterProvider, [](state::Ref) {
            return CacheForgetter([](QString) -> QCoro::Task<bool> { co_return false; });
        });
        {
            DeleteAccountModel vm(b.app->c);
            vm.setConfirmed(true);
            const ActionResult result = qmlTaskResult(vm.deleteAccount());
            // Still ok and with no error: the service already carried out the deletion.
            QVERIFY(result.ok);
            QVERIFY(!result.error);
        }
        QCOMPARE(b.app->s().activeEmail, std::optional<QString>(kNurlan));
        QCOMPARE(b.app->s().accounts.size(), 1);
        const QString key = QStringLiteral("sovra.pendingForgets");
        // The unfinished forget is recorded under this preferences key with the deleted address.
        QVERIFY(await(b.prefs->readString(key)).value_or(QString()).contains(kAysel));

        // The restart gets the same preferences so it can find the recorded forget.
        b.app = std::make_unique<App>(b.server, b.keychain, [&b](state::Container &c) {
            c.overrideWithValue(preferencesStoreProvider, std::shared_ptr<PreferencesStore>(b.prefs));
        });
        QVERIFY(b.app->restored());
        QCOMPARE(b.app->s().activeEmail, std::optional<QString>(kNurlan));
        QCOMPARE(b.app->s().accounts.size(), 1);
        // Waits because the forget runs after the start and does not finish inside the
        // constructor.
        QTRY_VERIFY(b.app->forgotten.contains(kAysel));
        // The key is removed once the forget has finished.
        QTRY_VERIFY(!await(b.prefs->readString(key)).has_value());
    }

    void aSwitchDuringTheDeletionDropsTheRightAddress()
    {
        Bed b;
        b.app->signIn(kNurlan);
        b.app->signIn(kAysel);
        // The third mailbox is active and is the one being deleted.
        b.app->signIn(kRashad);
        const QString rashad = b.app->tokenOf(kRashad);
        b.holdMethod = "DELETE";
        b.holdSuffix = QStringLiteral("/me");
        DeleteAccountModel vm(b.app->c);
        vm.setConfirmed(true);
        Started deleting(vm.deleteAccount());
        // The switch must begin while the deletion is already at the server.
        QVERIFY(QTest::qWaitFor([&] { return b.count("DELETE", QStringLiteral("/me")) == 1; }, 5000));

        // The user switches to aysel@ meanwhile: the switch waits for the deletion.
        bool switched = false;
        // A coroutine started at once and not awaited; it sets `switched` only after switchTo()
        // returns.
        [](std::shared_ptr<AuthController> auth, bool *done) -> QCoro::Task<void> {
            co_await auth->switchTo(kAysel);
            *done = true;
        }(b.app->auth(), &switched);
        // 100 ms of event processing: long enough for the switch to finish if it did not wait.
        QTest::qWait(100);
        QVERIFY(!switched);
        QCOMPARE(b.app->s().activeEmail, std::optional<QString>(kRashad));

        b.release();
        QVERIFY(deleting.resolved());
        QVERIFY(deleting.result().ok);
        QVERIFY(QTest::qWaitFor([&] { return switched; }, 5000));
        // The deletion used the token of the mailbox active when it began, not the one switched
        // to.
        QCOMPARE(b.last("DELETE", QStringLiteral("/me"))->bearerToken(), rashad.toUtf8());
        QCOMPARE(b.app->forgotten, QStringList{kRashad});
        QCOMPARE(b.app->s().activeEmail, std::optional<QString>(kAysel));
        QStringList left;
        for (const StoredAccount &a : b.app->s().accounts)
            left << a.email();
        // Sorted because only the set of remaining mailboxes is checked, not their order.
        left.sort();
        QCOMPARE(left, (QStringList{kAysel, kNurlan}));
        // The other two are still signed in on the service.
        QVERIFY(sessionWorks(b, b.app->tokenOf(kNurlan)));
        QVERIFY(sessionWorks(b, b.app->tokenOf(kAysel)));
    }

    void aDeletionForAnAddressNotSignedInSendsNothing_data()
    {
        QTest::addColumn<bool>("manager");
        QTest::addColumn<QString>("address");
        // Empty address and no company sign-in, so there is no company session at all.
        QTest::newRow("manager without a company session") << true << QString();
        // The company session belongs to the first mailbox while the deletion asks for another
        // address.
        QTest::newRow("manager of another address") << true << kAysel;
        QTest::newRow("mailbox not stored") << false << kAysel;
    }
    void aDeletionForAnAddressNotSignedInSendsNothing()
    {
        QFETCH(bool, manager);
        QFETCH(QString, address);
        Bed b;
        b.app->signIn(kNurlan);
        // Only the row with a manager and an address signs the company in.
        if (manager && !address.isEmpty())
            QVERIFY(await(b.app->company()->loginWithCorvana(kNurlan, QStringLiteral("corvana-demo-1"))));
        // Clears the sign-in traffic, so only the deletion attempt is counted.
        b.server.clearRequests();
        // failureOf expects the task to fail and returns its error.
        const ApiError e = sovra::testing::failureOf(b.app->auth()->deleteAccount(manager, address));
        QCOMPARE(e.kind(), ApiErrorKind::unauthorized);
        QCOMPARE(b.count("DELETE", QStringLiteral("/me")), 0);
        QCOMPARE(b.app->s().activeEmail, std::optional<QString>(kNurlan));
        // The refused attempt left the signed-in mailbox active, and its session still works.
        QVERIFY(sessionWorks(b, b.app->tokenOf(kNurlan)));
    }

    void theManagersDeletionUsesTheCompanySession()
    {
        Bed b;
        // The mailbox and the company session belong to different addresses. The token checked
        // below shows which session the deletion uses.
        b.app->signIn(kAysel);
        QVERIFY(await(b.app->company()->loginWithCorvana(kNurlan, QStringLiteral("corvana-demo-1"))));
        const QString companyToken = b.app->s().company->token();
        DeleteAccountModel vm(b.app->c);
        vm.setManager(true);
        vm.setConfirmed(true);
        QVERIFY(qmlTaskResult(vm.deleteAccount()).ok);
        QCOMPARE(b.last("DELETE", QStringLiteral("/me"))->bearerToken(), companyToken.toUtf8());
        // The company session is dropped from state and storage, while the mailbox session stays.
        QVERIFY(!b.app->s().company);
        QCOMPARE(b.app->s().activeEmail, std::optional<QString>(kAysel));
        QVERIFY(sessionWorks(b, b.app->tokenOf(kAysel)));
        QVERIFY(!await(b.app->c.read(secureStoreProvider)->readCompany()));
    }

    // --- a page that goes while its request is held ----------------------------------------

    // Each action of the password, deletion and two-step pages, its page destroyed while the
    // service holds the request, then the answer let go (as given, or refused): nothing
    // crashes, the view's callback never runs and the late answer changes nothing here.
    void pageGoesWhileItsRequestIsHeld_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("scripted"); // the status answered; 0: the service's own answer
        // 0 leaves the answer to the server; a status below 300 gets an empty data body, any other
        // a message.
        QTest::newRow("password saved") << "password" << QByteArray("POST") << "/password" << 0;
        QTest::newRow("password refused") << "password" << QByteArray("POST") << "/password" << 422;
        QTest::newRow("deletion done") << "delete" << QByteArray("DELETE") << "/me" << 0;
        QTest::newRow("deletion refused") << "delete" << QByteArray("DELETE") << "/me" << 500;
        QTest::newRow("two-step started") << "start" << QByteArray("POST") << "/2fa/enroll" << 0;
        QTest::newRow("two-step start refused") << "start" << QByteArray("POST") << "/2fa/enroll" << 500;
        // A scripted 200 makes the confirmation succeed whatever the code; with 0 the server
        // judges "000000" and refuses it.
        QTest::newRow("two-step confirmed") << "confirm" << QByteArray("POST") << "/2fa/confirm" << 200;
        QTest::newRow("two-step confirm refused") << "confirm" << QByteArray("POST") << "/2fa/confirm" << 0;
        QTest::newRow("two-step turned off") << "disable" << QByteArray("POST") << "/2fa/disable" << 200;
        QTest::newRow("two-step turn-off refused") << "disable" << QByteArray("POST") << "/2fa/disable" << 422;
    }
    void pageGoesWhileItsRequestIsHeld()
    {
        QFETCH(QString, action);
        QFETCH(QByteArray, method);
        QFETCH(QString, suffix);
        QFETCH(int, scripted);
        Bed b;
        b.app->signIn(kNurlan);
        const qint64 key = b.app->s().sessionKey;
        if (scripted)
            b.failWith(method, suffix, scripted, scripted < 300 ? QByteArray(R"({"data":{}})") : R"({"message":"Not now."})");

        // Kept as QObject so all three page types are destroyed the same way.
        std::unique_ptr<QObject> page;
        // Empty until an action starts; Started has no default state.
        std::optional<Started> started;
        if (action == QLatin1String("password")) {
            auto vm = std::make_unique<ChangePasswordModel>(b.app->c);
            b.holdMethod = method;
            b.holdSuffix = suffix;
            started.emplace(vm->save(kPassword, QStringLiteral("a-new-password"), QStringLiteral("a-new-password")));
            page = std::move(vm);
        } else if (action == QLatin1String("delete")) {
            auto vm = std::make_unique<DeleteAccountModel>(b.app->c);
            vm->setConfirmed(true);
            b.holdMethod = method;
            b.holdSuffix = suffix;
            started.emplace(vm->deleteAccount());
            page = std::move(vm);
        } else {
            auto vm = std::make_unique<TwoFactorSetupModel>(b.app->c);
            // The two-step page loads its state first; actions are started only after that.
            QVERIFY(QTest::qWaitFor([&] { return vm->view() != TwoFactorSetupModel::Loading; }, 5000));
            if (action == QLatin1String("confirm"))
                QVERIFY(qmlTaskResult(vm->start()).ok);
            // Set after any preparation, so only the request under test is held.
            b.holdMethod = method;
            b.holdSuffix = suffix;
            if (action == QLatin1String("start"))
                started.emplace(vm->start());
            else if (action == QLatin1String("confirm"))
                started.emplace(vm->confirm(QStringLiteral("000000")));
            else
                started.emplace(vm->disable(kPassword));
            page = std::move(vm);
        }
        // The page is destroyed only once its request is actually at the server.
        QVERIFY(QTest::qWaitFor([&] { return b.count(method, suffix) == 1; }, 5000));
        page.reset();
        b.release();
        // Gives the released answer time to arrive and be handled.
        QTest::qWait(200);
        // Checked without waiting: the view's callback must not have run.
        QVERIFY(!started->resolved(0));
        // Still one request, so the late answer caused no retry.
        QCOMPARE(b.count(method, suffix), 1);
        // Only a deletion the service carried out ends the session; every other answer
        // leaves the mailbox signed in as it was.
        if (action == QLatin1String("delete") && !scripted) {
            // A completed deletion clears the active mailbox even though its page is gone.
            QVERIFY(QTest::qWaitFor([&] { return b.app->s().activeEmailOrEmpty().isEmpty(); }, 5000));
        } else {
            QCOMPARE(b.app->s().activeEmailOrEmpty(), kNurlan);
            QCOMPARE(b.app->s().sessionKey, key);
        }
    }
};

QTEST_MAIN(TestAccount)
#include "tst_account.moc"
