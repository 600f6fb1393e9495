// The session controller against the real stand-in services: mailbox and hosting
// sign-ins, two-step verification, several mailboxes, restore, ended sessions,
// co-manager and manager-view sessions, and late answers after a switch.
#include "AuthFixture.h"

#include "DemoState.h"
#include "Totp.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>

using namespace sovra;
using namespace authtest;
using sovra::testing::await;
using sovra::testing::failureOf;

// Each private slot is one test case and builds its own Fixture, so no stored keychain values or
// server state pass from one slot to the next; f.restart() is the only way a test sees its own
// store reread.
class TestAuth : public QObject {
    Q_OBJECT
private slots:
    // With nothing stored, start-up restores to loggedOut with sessionKey 0, yet the keychain
    // already holds the install entry, so that entry is written even when no mailbox is restored.
    void restoreFromAnEmptyStore()
    {
        Fixture f;
        QCOMPARE(f.app->s().stage, AuthStage::loggedOut);
        QCOMPARE(f.app->s().sessionKey, 0);
        QVERIFY(f.keychain->values.contains(QStringLiteral("sovra.install")));
    }

    void signInStoresAndSurvivesARestart()
    {
        Fixture f;
        // The first sign-in takes sessionKey from 0 to 1; every later identity change in these
        // tests is checked as a further step of one.
        f.app->signIn(kNurlan);
        const AuthState &s = f.app->s();
        QCOMPARE(s.stage, AuthStage::loggedIn);
        QCOMPARE(s.activeEmail, std::optional<QString>(kNurlan));
        QCOMPARE(s.accounts.size(), 1);
        QCOMPARE(s.sessionKey, 1);
        QVERIFY(!f.app->tokenOf(kNurlan).isEmpty());
        QCOMPARE(f.keychain->values.value(QStringLiteral("sovra.email")), kNurlan);

        // restart() rebuilds the application over the same keychain, so everything from here on
        // comes from the store alone; the restored state starts again at sessionKey 0.
        f.restart();
        QCOMPARE(f.app->s().stage, AuthStage::loggedIn);
        QCOMPARE(f.app->s().activeEmail, std::optional<QString>(kNurlan));
        QCOMPARE(f.app->s().sessionKey, 0);
        // The restored token works for requests.
        const AccountInfo me = await(f.app->c.read(apiProvider)->me());
        QCOMPARE(me.email(), kNurlan);
    }

    // beginAddAccount shows the sign-in stage without letting go of the active mailbox, so a
    // refused attempt still leaves kNurlan active.
    void refusedSignInKeepsTheActiveMailbox()
    {
        Fixture f;
        f.app->signIn(kNurlan);
        f.app->auth()->beginAddAccount();
        QCOMPARE(f.app->s().stage, AuthStage::loggedOut);
        f.app->signIn(kAysel, QStringLiteral("wrong"));
        QVERIFY(f.app->s().error.has_value());
        QCOMPARE(f.app->s().stage, AuthStage::loggedOut);
        QCOMPARE(f.app->s().activeEmail, std::optional<QString>(kNurlan));
        // The refused sign-in carried no token and ended no session.
        QVERIFY(!f.server.lastRequest().hasHeader("Authorization"));
        // Cancelling returns to loggedIn with sessionKey still 1, which shows the refused attempt
        // did not count as an identity change.
        f.app->auth()->cancelAddAccount();
        QCOMPARE(f.app->s().stage, AuthStage::loggedIn);
        QCOMPARE(f.app->s().sessionKey, 1);
    }

    void twoStepSignIn()
    {
        Fixture f;
        f.app->signIn(kNurlan);
        f.app->auth()->beginAddAccount();
        // kLeyla's sign-in needs a second step, so it stops at twoFactor with a challenge and does
        // not yet change the active mailbox.
        f.app->signIn(kLeyla);
        QCOMPARE(f.app->s().stage, AuthStage::twoFactor);
        QVERIFY(f.app->s().challenge.has_value());
        QCOMPARE(f.app->s().activeEmail, std::optional<QString>(kNurlan)); // unchanged until answered

        // The assertions show this code is refused while the challenge is kept, so the user can
        // try again without signing in from the start.
        await(f.app->auth()->submitTwoFactor(QStringLiteral("000000"), std::nullopt));
        QCOMPARE(f.app->s().stage, AuthStage::twoFactor);
        QVERIFY(f.app->s().error.has_value());
        QVERIFY(f.app->s().challenge.has_value());

        const QString code = standin::totp::code(kLeylaSecret, QDateTime::currentSecsSinceEpoch());
        await(f.app->auth()->submitTwoFactor(code, std::nullopt));
        QCOMPARE(f.app->s().stage, AuthStage::loggedIn);
        QCOMPARE(f.app->s().activeEmail, std::optional<QString>(kLeyla));
        QCOMPARE(f.app->s().accounts.size(), 2);
        QCOMPARE(f.app->s().sessionKey, 2);
        // Stored under the address typed at the sign-in it answered.
        QVERIFY(!f.app->tokenOf(kLeyla).isEmpty());
        QVERIFY(f.app->tokenOf(kLeyla) != f.app->tokenOf(kNurlan));
    }

    void switchingAndRemoving()
    {
        Fixture f;
        f.app->signIn(kNurlan);
        f.app->signIn(kAysel);
        QCOMPARE(f.app->s().activeEmail, std::optional<QString>(kAysel));
        const qint64 key = f.app->s().sessionKey;
        await(f.app->auth()->switchTo(kAysel)); // already active: nothing
        await(f.app->auth()->switchTo(QStringLiteral("nobody@x.az")));
        QCOMPARE(f.app->s().sessionKey, key);
        // The upper-case address still matches, so lookup ignores letter case, while
        // "sovra.active" stores the form kept for the account, kNurlan, and not the typed form.
        await(f.app->auth()->switchTo(kNurlan.toUpper()));
        QCOMPARE(f.app->s().activeEmail, std::optional<QString>(kNurlan));
        QCOMPARE(f.app->s().sessionKey, key + 1);
        QCOMPARE(f.keychain->values.value(QStringLiteral("sovra.active")), kNurlan);
        // Requests now carry the other mailbox's token.
        QCOMPARE(await(f.app->c.read(apiProvider)->me()).email(), kNurlan);

        // Removing a mailbox that is not active leaves the key at key + 1, because the active
        // identity stays the same; forgotten records the removed address.
        await(f.app->auth()->removeAccount(kAysel));
        QCOMPARE(f.app->s().accounts.size(), 1);
        QCOMPARE(f.app->s().sessionKey, key + 1);
        QCOMPARE(f.app->forgotten, QStringList{kAysel});
    }

    void endedSessionDropsTheActiveMailbox()
    {
        Fixture f;
        f.app->signIn(kNurlan);
        f.app->signIn(kAysel);
        f.server.expireToken(f.app->tokenOf(kAysel));
        try {
            await(f.app->c.read(apiProvider)->me());
            QFAIL("expected the ended session to fail");
        } catch (const ApiError &e) {
            QCOMPARE(e.kind(), ApiErrorKind::unauthorized);
        }
        QVERIFY(QTest::qWaitFor([&] { return f.app->s().activeEmail == std::optional<QString>(kNurlan); }, 5000));
        QCOMPARE(f.app->s().accounts.size(), 1);
        QCOMPARE(f.app->forgotten, QStringList{kAysel});
        // Re-armed: a later ended session is handled again, down to the sign-in screen.
        f.server.expireToken(f.app->tokenOf(kNurlan));
        QVERIFY_THROWS_EXCEPTION(ApiError, await(f.app->c.read(apiProvider)->me()));
        QVERIFY(QTest::qWaitFor([&] { return f.app->s().stage == AuthStage::loggedOut; }, 5000));
        QVERIFY(!f.keychain->values.contains(QStringLiteral("sovra.accounts")));
    }

    void companySessionSignInRefreshAndExpiry()
    {
        Fixture f;
        // loginWithCorvana resolves to true on success. The session it creates is a company
        // session with no mailbox, so activeEmail stays empty.
        QVERIFY(await(f.app->company()->loginWithCorvana(kNurlan, QStringLiteral("corvana-demo-1"))));
        const AuthState &s = f.app->s();
        QCOMPARE(s.stage, AuthStage::loggedIn);
        QVERIFY(!s.activeEmail);
        QVERIFY(s.company.has_value());
        QVERIFY(!s.company->coManager());
        QCOMPARE(s.company->domains().size(), 6);
        QCOMPARE(s.sessionKey, 1);

        // Passing true adds sync=1 to the request, as the last request's query shows; the domain
        // count after the refresh matches the count after sign-in.
        await(f.app->company()->refreshCompany(true));
        QCOMPARE(f.app->s().company->domains().size(), 6);
        QCOMPARE(f.server.lastRequest().queryValue(QStringLiteral("sync")), QStringLiteral("1"));

        f.restart();
        QCOMPARE(f.app->s().stage, AuthStage::loggedIn);
        QVERIFY(f.app->s().company.has_value());

        // Requests without a mailbox use the company session's token; its end shows the sign-in.
        f.server.expireToken(f.app->s().company->token());
        // With no mailbox, the failing request was sent with the company token, so its expiry ends
        // the company session and removes "sovra.company"; the key stays above zero.
        QVERIFY_THROWS_EXCEPTION(ApiError, await(f.app->c.read(apiProvider)->me()));
        QVERIFY(QTest::qWaitFor([&] { return f.app->s().stage == AuthStage::loggedOut; }, 5000));
        QVERIFY(!f.keychain->values.contains(QStringLiteral("sovra.company")));
        QVERIFY(f.app->s().sessionKey > 0); // keys never go back
    }

    void refusedHostingSignIn()
    {
        Fixture f;
        // A refused hosting sign-in resolves to false and sets the error to the English
        // bad-credentials text looked up through lookupL.
        QVERIFY(!await(f.app->company()->loginWithCorvana(kNurlan, QStringLiteral("nope"))));
        QVERIFY(f.app->s().error.has_value());
        QCOMPARE(f.app->s().error->message(), lookupL(QStringLiteral("en"))->corvanaBadCredentials());
        QCOMPARE(f.app->s().stage, AuthStage::loggedOut);
    }

    void coManagerAndManagerView()
    {
        Fixture f;
        // Signing in as kRashad gives both a mailbox and a company session marked coManager for
        // that same address.
        f.app->signIn(kRashad);
        QVERIFY(f.app->s().company.has_value());
        QVERIFY(f.app->s().company->coManager());
        QCOMPARE(f.app->s().company->email(), kRashad);

        // A hosting session is never replaced by a co-manager session.
        QVERIFY(await(f.app->company()->loginWithCorvana(kNurlan, QStringLiteral("corvana-demo-1"))));
        QVERIFY(!f.app->s().company->coManager());
        QCOMPARE(f.app->s().activeEmail, std::optional<QString>(kRashad));

        const qint64 key = f.app->s().sessionKey;
        // openAsManager resolves to an empty optional on success; otherwise QVERIFY2 prints the
        // error. The manager view makes kAysel active and raises the key by one, but "sovra.email"
        // keeps kRashad, so this view is not stored.
        const std::optional<ApiError> failure = await(f.app->company()->openAsManager(kAysel));
        QVERIFY2(!failure, failure ? qPrintable(failure->toString()) : "");
        QCOMPARE(f.app->s().activeEmail, std::optional<QString>(kAysel));
        QVERIFY(f.app->s().isManagerView());
        QCOMPARE(f.app->s().sessionKey, key + 1);
        QCOMPARE(f.keychain->values.value(QStringLiteral("sovra.email")), kRashad); // not remembered

        // Signing out of the co-manager's mailbox keeps the hosting session.
        await(f.app->auth()->switchTo(kRashad));
        await(f.app->auth()->logout());
        QVERIFY(f.app->s().company.has_value());
        QCOMPARE(f.app->s().activeEmail, std::optional<QString>(kAysel));
    }

    void lateAnswerAfterASwitchIsDropped()
    {
        Fixture f;
        f.app->signIn(kNurlan);
        f.app->signIn(kAysel);
        // whoAmI watches sessionKeyProvider, so any key change makes it run again with the api of
        // the new identity.
        static const state::FutureProvider<QString> whoAmI(QStringLiteral("whoAmI"), [](state::Ref ref) -> QCoro::Task<QString> {
            ref.watch(sessionKeyProvider);
            auto api = ref.read(apiProvider);
            co_return (co_await api->me()).email();
        });
        QStringList seen;
        auto sub = f.app->c.listen(whoAmI, [&] {
            const auto &v = f.app->c.read(whoAmI);
            if (v.value)
                seen << *v.value;
        });
        QVERIFY(QTest::qWaitFor([&] { return !f.app->c.read(whoAmI).isLoading; }, 5000));
        QCOMPARE(*f.app->c.read(whoAmI).value, kAysel);
        // Aysel's profile again, answered late; meanwhile the user switches to Nurlan.
        QNetworkAccessManager nam;
        QNetworkRequest req(QUrl(f.server.baseUrl().toString() + QStringLiteral("/api/v1/auth/me")));
        req.setRawHeader("Authorization", "Bearer " + f.app->tokenOf(kAysel).toUtf8());
        QNetworkReply *reply = nam.get(req);
        QVERIFY(QTest::qWaitFor([&] { return reply->isFinished(); }, 5000));
        // That body goes back on the server's scripted queue with a 400 ms delay, so the request
        // started next gets kAysel's answer late.
        standin::ScriptedReply late;
        late.body = reply->readAll();
        late.delayMs = 400;
        f.server.enqueue(late);
        // seen is cleared first, so any kAysel entry found later can only have come from the
        // delayed answer.
        seen.clear();
        f.app->c.invalidate(whoAmI);
        f.app->c.flush();
        // The 50 ms wait lets the new request go out before the switch raises the key.
        QTest::qWait(50);
        await(f.app->auth()->switchTo(kNurlan));
        QVERIFY(QTest::qWaitFor([&] { return !f.app->c.read(whoAmI).isLoading; }, 5000));
        // 600 ms is longer than the 400 ms delay, so the held answer has arrived by the time the
        // checks run.
        QTest::qWait(600); // the late answer arrives now and must not win
        QCOMPARE(*f.app->c.read(whoAmI).value, kNurlan);
        QVERIFY(!seen.contains(kAysel));
    }

    void removingInAnotherLetterCaseKeepsTheActiveMailbox()
    {
        Fixture f;
        f.app->signIn(kNurlan);
        f.app->signIn(kAysel);
        const QString token = f.app->tokenOf(kAysel);
        // Removing the active mailbox by its upper-case address changes nothing: the token, the
        // active mailbox and the account count all stay, and nothing is forgotten.
        await(f.app->auth()->removeAccount(kAysel.toUpper()));
        // The store would drop the active mailbox's credentials while the state showed it active.
        QCOMPARE(f.app->tokenOf(kAysel), token);
        QCOMPARE(f.app->s().activeEmail, std::optional<QString>(kAysel));
        QCOMPARE(f.app->s().accounts.size(), 2);
        QVERIFY(f.app->forgotten.isEmpty());
        // Switching to the active mailbox in another letter case is no change of identity.
        const qint64 key = f.app->s().sessionKey;
        await(f.app->auth()->switchTo(kAysel.toUpper()));
        QCOMPARE(f.app->s().sessionKey, key);
    }

    // end chooses how the company session ends; withMailbox signs in a mailbox first, so
    // sessionKey cannot show the end in that row.
    void lateCompanyRefreshDoesNotUndoItsEnd_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("withMailbox");
        QTest::newRow("company sign-out") << "logout" << false;
        QTest::newRow("expiry") << "expiry" << false;
        // The key stays when a mailbox is active: only the session's own identity tells.
        QTest::newRow("company sign-out beside a mailbox") << "logoutCompany" << true;
    }
    void lateCompanyRefreshDoesNotUndoItsEnd()
    {
        QFETCH(QString, end);
        QFETCH(bool, withMailbox);
        Fixture f;
        if (withMailbox)
            f.app->signIn(kNurlan);
        QVERIFY(await(f.app->company()->loginWithCorvana(kNurlan, QStringLiteral("corvana-demo-1"))));
        const QString companyToken = f.app->s().company->token();

        // The refresh's answer is held back while the session ends.
        f.server.enqueueJson(200, QJsonObject{{QStringLiteral("data"),
                                               QJsonObject{{QStringLiteral("domains"),
                                                            QJsonArray{QJsonObject{{QStringLiteral("domain"),
                                                                                    QStringLiteral("late.az")}}}}}}},
                             500);
        bool refreshed = false;
        // The coroutine lambda is called at once and not awaited. It keeps its own shared_ptr to
        // the controller and sets refreshed when refreshCompany returns.
        [](std::shared_ptr<CompanySessionController> c, bool *done) -> QCoro::Task<void> {
            co_await c->refreshCompany();
            *done = true;
        }(f.app->company(), &refreshed);
        // A pending count of zero means the refresh request has taken the held reply, so the
        // session ends while that reply is still on its way.
        QVERIFY(QTest::qWaitFor([&] { return f.server.pendingScripted() == 0; }, 5000));

        if (end == QLatin1String("expiry")) {
            f.server.expireToken(companyToken);
            QVERIFY_THROWS_EXCEPTION(ApiError, await(f.app->c.read(apiProvider)->me()));
            QVERIFY(QTest::qWaitFor([&] { return f.app->s().stage == AuthStage::loggedOut; }, 5000));
        } else if (end == QLatin1String("logout")) {
            await(f.app->auth()->logout());
        } else {
            await(f.app->auth()->logoutCompany());
        }
        // After the late refresh completes, the company session must still be gone from both the
        // state and the keychain.
        QVERIFY(QTest::qWaitFor([&] { return refreshed; }, 5000));
        QTest::qWait(50);
        QVERIFY(!f.app->s().company);
        QVERIFY(!f.keychain->values.contains(QStringLiteral("sovra.company")));

        // The restart reads the store again: with a mailbox it comes back alone, and without one
        // the stage is loggedOut.
        f.restart();
        QVERIFY(!f.app->s().company);
        if (withMailbox) {
            QCOMPARE(f.app->s().activeEmail, std::optional<QString>(kNurlan));
        } else {
            QCOMPARE(f.app->s().stage, AuthStage::loggedOut);
        }
    }

    // The application goes (its container with every controller) while a request of the
    // company session is held: the late answer touches nothing that went with it, and the
    // store keeps what it had.
    void companyControllerGoesWhileItsRequestIsHeld_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("status");
        QTest::newRow("hosting sign-in refused") << "signIn" << 401;
        QTest::newRow("refresh") << "refresh" << 200;
        QTest::newRow("staff mailbox refused") << "open" << 500;
    }
    void companyControllerGoesWhileItsRequestIsHeld()
    {
        QFETCH(QString, action);
        QFETCH(int, status);
        Fixture f;
        // Only the refresh and open cases need a company session first; the signIn case starts
        // without one, so stored may be an empty value.
        if (action != QLatin1String("signIn"))
            QVERIFY(await(f.app->company()->loginWithCorvana(kNurlan, QStringLiteral("corvana-demo-1"))));
        const QString stored = f.keychain->values.value(QStringLiteral("sovra.company"));
        // A status of 200 gets a body with an empty domain list; the other statuses get a message
        // body.
        const QJsonObject body = status == 200
            ? QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("domains"), QJsonArray{}}}}}
            : QJsonObject{{QStringLiteral("message"), QStringLiteral("Not now.")}};
        // The reply is held for 400 ms so the application can be destroyed while it is still
        // pending.
        f.server.enqueueJson(status, body, 400);
        // Only the holder keeps the controller while the request runs.
        if (action == QLatin1String("signIn"))
            f.app->company()->loginWithCorvana(kNurlan, QStringLiteral("corvana-demo-1"));
        else if (action == QLatin1String("refresh"))
            f.app->company()->refreshCompany();
        else
            f.app->company()->openAsManager(kAysel);
        // Once the reply has been taken, reset() destroys the application. The 600 ms wait
        // outlasts the delay, so the answer arrives after that, and the stored company entry must
        // be the same as before.
        QVERIFY(QTest::qWaitFor([&] { return f.server.pendingScripted() == 0; }, 5000));
        f.app.reset();
        QTest::qWait(600);
        QCOMPARE(f.keychain->values.value(QStringLiteral("sovra.company")), stored);
    }

    void unreadableStoreAtStart()
    {
        Fixture f;
        f.app->signIn(kNurlan);
        f.app->signIn(kAysel);
        const QHash<QString, QString> stored = f.keychain->values;

        // Setting failWith makes the keychain refuse reads, so the restart cannot restore the two
        // mailboxes that were signed in above.
        f.keychain->failWith = StoreError::Kind::denied;
        f.restart();
        const AuthState &s = f.app->s();
        QCOMPARE(s.stage, AuthStage::loggedOut);
        QVERIFY(s.restoreFailed());
        // The restore error carries the code secure_store_denied and the English restore-failed
        // text.
        QCOMPARE(s.restoreError->code(), std::optional<QString>(QStringLiteral("secure_store_denied")));
        QCOMPARE(s.restoreError->message(), lookupL(QStringLiteral("en"))->restoreFailedBody());

        // A sign-in meanwhile is refused before it reaches the service: storing it now would
        // write a list without the mailboxes that could not be read.
        f.keychain->failWith.reset();
        f.server.clearRequests();
        f.app->signIn(kRashad);
        QCOMPARE(f.app->s().error, f.app->s().restoreError);
        QCOMPARE(f.app->s().stage, AuthStage::loggedOut);
        QVERIFY(!await(f.app->company()->loginWithCorvana(kNurlan, QStringLiteral("corvana-demo-1"))));
        QVERIFY(f.server.requests().isEmpty());
        QCOMPARE(f.keychain->values, stored);

        // Once the store answers, a retry restores what was there, as a new identity.
        await(f.app->auth()->retryRestore());
        QVERIFY(!f.app->s().restoreFailed());
        QCOMPARE(f.app->s().stage, AuthStage::loggedIn);
        QCOMPARE(f.app->s().activeEmail, std::optional<QString>(kAysel));
        QCOMPARE(f.app->s().accounts.size(), 2);
        QVERIFY(f.app->s().sessionKey > 0);
    }

    void retryWhileTheStoreStillRefuses()
    {
        Fixture f;
        f.keychain->failWith = StoreError::Kind::unavailable;
        f.restart();
        QVERIFY(f.app->s().restoreFailed());
        // A retry that fails again keeps restoreFailed, clears busy and reports the code
        // secure_store_unavailable.
        await(f.app->auth()->retryRestore());
        QVERIFY(f.app->s().restoreFailed());
        QVERIFY(!f.app->s().busy);
        QCOMPARE(f.app->s().restoreError->code(), std::optional<QString>(QStringLiteral("secure_store_unavailable")));
        // An empty store is no failure: the retry then shows the sign-in screen alone.
        f.keychain->failWith.reset();
        // This fixture's store was never written, so the successful retry ends at loggedOut with
        // sessionKey 0 and no failure.
        await(f.app->auth()->retryRestore());
        QVERIFY(!f.app->s().restoreFailed());
        QCOMPARE(f.app->s().stage, AuthStage::loggedOut);
        QCOMPARE(f.app->s().sessionKey, 0);
    }

    // Each row ends the challenge on the server in a different way and gives the error code
    // expected for it.
    void endedTwoStepChallengeReturnsToSignIn_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("code");
        QTest::newRow("invalid") << "drop" << "two_factor_challenge_invalid";
        QTest::newRow("expired") << "expire" << "two_factor_challenge_expired";
    }
    void endedTwoStepChallengeReturnsToSignIn()
    {
        QFETCH(QString, how);
        QFETCH(QString, code);
        Fixture f;
        f.app->signIn(kNurlan);
        f.app->auth()->beginAddAccount();
        f.app->signIn(kLeyla);
        QCOMPARE(f.app->s().stage, AuthStage::twoFactor);
        // dropChallenge removes this one challenge by its token, while expireChallenges expires
        // all of them; either way a correct code is then refused.
        if (how == QLatin1String("drop"))
            f.server.state().dropChallenge(f.app->s().challenge->challengeToken());
        else
            f.server.state().expireChallenges();
        await(f.app->auth()->submitTwoFactor(standin::totp::code(kLeylaSecret, QDateTime::currentSecsSinceEpoch()),
                                             std::nullopt));
        // An ended challenge returns the user to sign-in with the challenge cleared and busy off,
        // and kNurlan's single account is still active.
        QCOMPARE(f.app->s().stage, AuthStage::loggedOut);
        QVERIFY(!f.app->s().challenge);
        QCOMPARE(f.app->s().error->code(), std::optional<QString>(code));
        QVERIFY(!f.app->s().busy);
        QCOMPARE(f.app->s().activeEmail, std::optional<QString>(kNurlan));
        QCOMPARE(f.app->s().accounts.size(), 1);
    }

    void endedSessionDuringSignOutDropsOneMailbox()
    {
        Fixture f;
        f.app->signIn(kNurlan);
        f.app->signIn(kAysel);
        const qint64 key = f.app->s().sessionKey;
        // The sign-out's own request comes back unauthorized and reports the ended session.
        f.server.expireToken(f.app->tokenOf(kAysel));
        await(f.app->auth()->logout());
        // The short wait lets the ended-session handling run. The checks then show one mailbox
        // dropped, the key raised exactly once and kNurlan's token kept.
        QTest::qWait(100);
        QCOMPARE(f.app->s().activeEmail, std::optional<QString>(kNurlan));
        QCOMPARE(f.app->s().accounts.size(), 1);
        QCOMPARE(f.app->forgotten, QStringList{kAysel});
        QCOMPARE(f.app->s().sessionKey, key + 1);
        QVERIFY(!f.app->tokenOf(kNurlan).isEmpty());
    }

    void refusedDeletionLeavesEverything_data()
    {
        QTest::addColumn<bool>("company");
        QTest::newRow("mailbox") << false;
        QTest::newRow("company") << true;
    }
    void refusedDeletionLeavesEverything()
    {
        QFETCH(bool, company);
        Fixture f;
        f.app->signIn(kNurlan);
        f.app->signIn(kRashad); // a co-manager: a mailbox and a company session
        QVERIFY(f.app->s().company.has_value());
        // The state and keychain are copied before the call, so every check below compares against
        // the values from before the deletion.
        const AuthState before = f.app->s();
        const QHash<QString, QString> stored = f.keychain->values;
        f.server.enqueueJson(500, QJsonObject{{QStringLiteral("message"), QStringLiteral("No.")}});
        // failureOf returns the ApiError of the refused deletion; with a 500 reply its kind is
        // server, and for both rows nothing changes and no notice is set.
        const ApiError e = failureOf(f.app->auth()->deleteAccount(company));
        QCOMPARE(e.kind(), ApiErrorKind::server);
        QCOMPARE(f.keychain->values, stored);
        QCOMPARE(f.app->s().accounts, before.accounts);
        QCOMPARE(f.app->s().activeEmail, before.activeEmail);
        QCOMPARE(f.app->s().company->toJson(), before.company->toJson());
        QCOMPARE(f.app->s().sessionKey, before.sessionKey);
        QVERIFY(!f.app->s().notice);
        QVERIFY(f.app->forgotten.isEmpty());
    }

    // The "=" name is a marker that the test body replaces with the stored name of accounts[1].
    void syncAccountName_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("renamed");
        // A name with spaces around it is trimmed to "Aysel Q.", and the upper-case address still
        // matches the account.
        QTest::newRow("new name, address in another case") << kAysel.toUpper() << "  Aysel Q.  " << true;
        QTest::newRow("blank name") << kAysel << "   " << false;
        QTest::newRow("unknown address") << "nobody@x.az" << "Nobody" << false;
        QTest::newRow("same name") << kAysel << "=" << false;
    }
    void syncAccountName()
    {
        QFETCH(QString, email);
        QFETCH(QString, name);
        QFETCH(bool, renamed);
        Fixture f;
        f.app->signIn(kNurlan);
        f.app->signIn(kAysel);
        if (name == QLatin1String("="))
            name = f.app->s().accounts[1].name().value_or(QStringLiteral("Aysel"));
        // If a renamed row's new name already equals the stored one, no write would happen, so the
        // row is skipped.
        if (name == f.app->s().accounts[1].name().value_or(QString()) && renamed)
            QSKIP("the demo name equals the new one");
        AccountInfo::Fields p;
        p.email = email;
        p.name = name;
        // The log is cleared so that only writes made by this sync are counted.
        f.keychain->log.clear();
        await(f.app->auth()->syncAccountName(AccountInfo(std::move(p))));
        // A rename shows up as a write of "sovra.accounts"; the rows that do not rename must not
        // write it at all.
        const bool wrote = f.keychain->log.contains(QStringLiteral("write sovra.accounts"));
        QCOMPARE(wrote, renamed);
        if (renamed) {
            QCOMPARE(f.app->s().accounts[1].name(), std::optional<QString>(QStringLiteral("Aysel Q.")));
            QCOMPARE(f.app->s().account->name(), std::optional<QString>(QStringLiteral("Aysel Q.")));
            QCOMPARE(f.app->s().accounts[1].email(), kAysel); // the stored form of the address stays
            // The restart shows the trimmed name was stored and not just held in memory.
            f.restart();
            QCOMPARE(f.app->s().accounts[1].name(), std::optional<QString>(QStringLiteral("Aysel Q.")));
        }
    }

    void signInAnswerWithoutToken()
    {
        Fixture f;
        // A success reply that holds an account but no token is refused as a bad response: nothing
        // is stored, busy is cleared and the key stays 0.
        f.server.enqueueJson(200, QJsonObject{{QStringLiteral("data"),
                                               QJsonObject{{QStringLiteral("account"),
                                                            QJsonObject{{QStringLiteral("email"), kNurlan}}}}}});
        f.app->signIn(kNurlan);
        QCOMPARE(f.app->s().stage, AuthStage::loggedOut);
        QCOMPARE(f.app->s().error->message(), lookupL(QStringLiteral("en"))->errBadResponse());
        QVERIFY(!f.app->s().busy);
        QVERIFY(!f.keychain->values.contains(QStringLiteral("sovra.accounts")));
        QCOMPARE(f.app->s().sessionKey, 0);
    }

    void switchingAwayEndsAnotherMailboxsCoManagerSession()
    {
        Fixture f;
        f.app->signIn(kRashad);
        // Signing in kNurlan after kRashad keeps the co-manager session that belongs to kRashad's
        // mailbox.
        f.app->signIn(kNurlan);
        // Nurlan's own sign-in keeps the co-manager session of Rashad (another mailbox's).
        QVERIFY(f.app->s().company && f.app->s().company->coManager());
        // Switching to kRashad and then back to kNurlan ends that co-manager session, since it
        // belongs to a mailbox that is no longer active.
        await(f.app->auth()->switchTo(kRashad));
        await(f.app->auth()->switchTo(kNurlan));
        QVERIFY(!f.app->s().company);
        // Storage follows the state, so a restart does not bring it back beside Nurlan.
        QVERIFY(!f.keychain->values.contains(QStringLiteral("sovra.company")));
        f.restart();
        QCOMPARE(f.app->s().activeEmail, std::optional<QString>(kNurlan));
        QVERIFY(!f.app->s().company);
    }
};

// QTEST_GUILESS_MAIN runs the slots without a GUI application; the moc include is needed because
// this .cpp declares a Q_OBJECT class.
QTEST_GUILESS_MAIN(TestAuth)
#include "tst_auth.moc"
