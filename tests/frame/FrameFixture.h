// One run of the client against the in-process stand-in: a container whose mail-service
// client speaks to the stand-in, with protected storage and preferences in memory.
#pragma once

#include "core/api/ApiProviders.h"
#include "core/api/SovraApi.h"
#include "core/auth/AuthController.h"
#include "core/config/ServiceAddresses.h"
#include "core/i18n/LocaleProviders.h"
#include "core/networking/ApiClient.h"
#include "core/storage/PreferencesStore.h"
#include "core/storage/ProtectedStore.h"
#include "core/storage/SecureStore.h"

#include "StandinServer.h"

#include <QTest>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

namespace frame {

// signIn uses this password whenever the caller passes none.
inline const QString kPassword = QStringLiteral("sovra-demo-1");
inline const QString kNurlan = QStringLiteral("nurlan@nurlan-tikinti.az");
inline const QString kLeyla = QStringLiteral("leyla@nurlan-tikinti.az");
inline const QString kRashad = QStringLiteral("rashad@nurlan-tikinti.az");
inline const QString kAysel = QStringLiteral("aysel@nurlan-tikinti.az");
inline const QString kKamran = QStringLiteral("kamran@nt-layihe.az");
inline const QString kAvatarsPath = QStringLiteral("/api/v1/people/avatars");

/// Runs a task to its end inside the event loop.
template<class T>
T await(QCoro::Task<T> task)
{
    // Filled only when the task returns normally; when it throws, error is set instead and the
    // rethrow below runs before result is read.
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    // The wrapper coroutine takes the task by value and reports through references to the three
    // locals, which stay alive for the wait below.
    [](QCoro::Task<T> t, std::optional<T> &r, std::exception_ptr &e, bool &d) -> QCoro::Task<void> {
        try {
            r = co_await std::move(t);
        } catch (...) {
            e = std::current_exception();
        }
        // Set after either outcome, so the wait ends on a thrown error as well as on a result.
        d = true;
    }(std::move(task), result, error, done);
    // qWaitFor keeps the event loop turning, which lets replies from the in-process server reach
    // the awaited task; after 20 seconds it gives up and throws.
    if (!QTest::qWaitFor([&] { return done; }, 20000))
        throw std::runtime_error("task did not finish");
    // The task's own exception is rethrown on the caller's stack, so a failing request surfaces in
    // the test that awaited it.
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

// std::optional cannot hold void, so the task is wrapped in one that yields true and driven by the
// template above; the bool is dropped.
inline void await(QCoro::Task<void> task)
{
    await([](QCoro::Task<void> t) -> QCoro::Task<bool> {
        co_await std::move(t);
        co_return true;
    }(std::move(task)));
}

// server and keychain are declared before c, so they are built before the container and destroyed
// after it.
struct App {
    sovra::standin::StandinServer server;
    std::shared_ptr<sovra::MemoryProtectedStore> keychain = std::make_shared<sovra::MemoryProtectedStore>();
    sovra::state::Container c;

    App()
    {
        using namespace sovra;
        // Port 0 lets the system pick a free port; baseUrl reports the one chosen.
        server.listenLoopback(0);
        const QString base = server.baseUrl().toString() + QStringLiteral("/api/v1");
        // A copy of the shared pointer is captured rather than this, and every SecureStore the
        // provider builds wraps the same in-memory keychain, so storeAccount, tokenOf and the
        // login path all see one set of accounts.
        auto keychain = this->keychain;
        c.overrideWith(secureStoreProvider, [keychain](state::Ref) { return std::make_shared<SecureStore>(keychain); });
        c.overrideWithValue(preferencesStoreProvider,
                            std::shared_ptr<PreferencesStore>(std::make_shared<MemoryPreferencesStore>()));
        // base ends in /api/v1, which is why recorded request paths begin with /api/v1.
        c.overrideWithValue(mailApiBaseProvider, base);
        // The HTTP layer as the session wires it: the stored token of the active mailbox.
        state::Container *container = &c;
        // The token is read from the store when a request is made, not once at construction, so
        // after a sign-in or switch the next request carries the active mailbox's token; lProvider
        // is read through the container pointer at that moment.
        c.overrideWith(apiClientProvider, [container, base](state::Ref ref) {
            std::shared_ptr<SecureStore> store = ref.watch(secureStoreProvider);
            return std::make_shared<ApiClient>(
                ApiClient::SessionExpired(),
                [store]() -> QCoro::Task<std::optional<QString>> { co_return co_await store->readToken(); },
                [container] { return container->read(lProvider); }, base);
        });
        // The forgetter ignores every key it is given, so clearing caches does nothing in these
        // runs.
        c.overrideWith(cacheForgetterProvider, [](state::Ref) { return CacheForgetter([](const QString &) {}); });
    }

    std::shared_ptr<sovra::AuthController> auth() { return c.notifier(sovra::authControllerProvider); }
    const sovra::AuthState &session() { return c.read(sovra::authControllerProvider); }
    /// Creates the session controller and waits until it has restored the stored session.
    bool restored()
    {
        // The first call to auth() creates the controller and starts the restore; this returns
        // false if the stage is still checking after 15 seconds.
        auth();
        return QTest::qWaitFor([&] { return session().stage != sovra::AuthStage::checking; }, 15000);
    }
    void signIn(const QString &email, const QString &password = kPassword)
    {
        // Any error thrown by login propagates to the test through await.
        await(auth()->login(email, password, QStringLiteral("Test")));
    }
    /// Puts a signed-in mailbox into protected storage, as an earlier run would have left it.
    void storeAccount(const QString &email, const QString &token)
    {
        auto store = c.read(sovra::secureStoreProvider);
        await(store->upsert(sovra::StoredAccount(email, token)));
    }
    QString tokenOf(const QString &email)
    {
        // Returns an empty string when no stored account has this email.
        for (const sovra::StoredAccount &a : await(c.read(sovra::secureStoreProvider)->readAccounts()))
            if (a.email() == email)
                return a.token();
        return {};
    }
    QList<sovra::standin::ReceivedRequest> requestsTo(const QString &path) const
    {
        QList<sovra::standin::ReceivedRequest> out;
        for (const auto &r : server.requests())
            if (r.path == path)
                out << r;
        return out;
    }
};

} // namespace frame
