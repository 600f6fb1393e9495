// One run of the client against the in-process stand-in, over a protected store in memory
// that outlives it (a restart keeps what was stored).
#pragma once

#include "L.h"
#include "core/auth/SessionProviders.h"
#include "core/api/CorvanaApi.h"
#include "core/api/SovraApi.h"
#include "core/auth/AuthController.h"
#include "core/auth/CompanySessionController.h"
#include "core/config/ServiceAddresses.h"
#include "core/i18n/LocaleProviders.h"
#include "core/storage/ProtectedStore.h"
#include "core/storage/SecureStore.h"

#include "StandinServer.h"
#include "TaskRunner.h"

#include <QTest>

#include <memory>

namespace authtest {

using namespace sovra;
using sovra::testing::await;
using standin::StandinServer;


// The password `signIn` uses unless given another.
const QString kPassword = QStringLiteral("sovra-demo-1");
const QString kNurlan = QStringLiteral("nurlan@nurlan-tikinti.az");
const QString kLeyla = QStringLiteral("leyla@nurlan-tikinti.az");
const QString kRashad = QStringLiteral("rashad@nurlan-tikinti.az");
const QString kAysel = QStringLiteral("aysel@nurlan-tikinti.az");
const QString kLeylaSecret = QStringLiteral("SOCTMSMZKDYLTN8RQ2GUDR4LRL7SRDTH");

/// One run of the application over a protected store that outlives it.
struct App {
    state::Container c;
    // Each email handed to the cache forgetter, in call order.
    QStringList forgotten;
    /// `prepare` adds overrides of its own before anything is built.
    App(StandinServer &server, std::shared_ptr<MemoryProtectedStore> keychain,
        const std::function<void(state::Container &)> &prepare = {})
    {
        // `prepare` runs before the fixed overrides below and before anything is built.
        if (prepare)
            prepare(c);
        const QString base = server.baseUrl().toString();
        // Every `SecureStore` built here wraps the shared keychain. That is how a new `App` after
        // `restart` sees what the previous one stored.
        c.overrideWith(secureStoreProvider, [keychain](state::Ref) { return std::make_shared<SecureStore>(keychain); });
        c.overrideWithValue(mailApiBaseProvider, base + QStringLiteral("/api/v1"));
        // Reads `lProvider` through `this` on each call, so the `App` must outlive the API object
        // it builds.
        c.overrideWith(corvanaApiProvider, [base, this](state::Ref) {
            return std::make_shared<CorvanaApi>([this] { return c.read(lProvider); }, base + QStringLiteral("/api/mobile"));
        });
        c.overrideWith(cacheForgetterProvider, [this](state::Ref) {
            return CacheForgetter([this](const QString &e) { forgotten << e; });
        });
        // Pins the locale so that text-dependent checks don't vary.
        c.notifier(localeProvider)->set(QStringLiteral("en"));
    }
    std::shared_ptr<AuthController> auth() { return c.notifier(authControllerProvider); }
    std::shared_ptr<CompanySessionController> company() { return c.read(companySessionProvider); }
    const AuthState &s() { return c.read(authControllerProvider); }
    // Calling `auth()` builds the controller. The method then waits up to 5 s for it to leave the
    // checking stage and returns false on timeout.
    bool restored()
    {
        auth();
        return QTest::qWaitFor([&] { return s().stage != AuthStage::checking; }, 5000);
    }
    void signIn(const QString &email, const QString &password = kPassword)
    {
        await(auth()->login(email, password, QStringLiteral("Test")));
    }
    /// Signs every identity out, then opens the company session (with `withCompany`) and
    /// the mailboxes, in that order. False when a step failed.
    bool startOver(const QStringList &mailboxes = {}, bool withCompany = false)
    {
        try {
            // `guard` caps the loop at 10 rounds, so a logout that never leaves `loggedIn` can't
            // spin forever. With an active mailbox that mailbox is logged out; otherwise the
            // company session is.
            for (int guard = 0; guard < 10 && s().stage == AuthStage::loggedIn; ++guard) {
                if (s().activeEmail)
                    await(auth()->logout());
                else
                    await(auth()->logoutCompany());
            }
            if (withCompany && !await(company()->loginWithCorvana(kNurlan, QStringLiteral("corvana-demo-1"))))
                return false;
            for (const QString &email : mailboxes)
                signIn(email);
        } catch (...) {
            return false;
        }
        return true;
    }
    // Reads the secure store, not the auth state, so this sees what was persisted. Returns an
    // empty string when the email isn't stored.
    QString tokenOf(const QString &email)
    {
        for (const StoredAccount &a : await(c.read(secureStoreProvider)->readAccounts()))
            if (a.email() == email)
                return a.token();
        return {};
    }
};

struct Fixture {
    StandinServer server;
    std::shared_ptr<MemoryProtectedStore> keychain = std::make_shared<MemoryProtectedStore>();
    std::unique_ptr<App> app;
    Fixture()
    {
        // Port 0 lets the system pick a free loopback port.
        server.listenLoopback(0);
        restart();
    }
    void restart()
    {
        // The old run is destroyed before the new one is built, while `server` and `keychain` are
        // kept.
        app.reset();
        app = std::make_unique<App>(server, keychain);
        // `QVERIFY` in a void function returns early and fails the test if the session is not
        // restored.
        QVERIFY(app->restored());
    }
};


} // namespace authtest
