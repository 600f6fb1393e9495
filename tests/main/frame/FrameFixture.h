// One run of the client against the in-process stand-in: a container whose mail-service
// client speaks to the stand-in, with protected storage and preferences in memory.
#pragma once

#include "core/auth/SessionProviders.h"
#include "core/api/SovraApi.h"
#include "core/auth/AuthController.h"
#include "core/config/ServiceAddresses.h"
#include "core/i18n/LocaleProviders.h"
#include "core/networking/ApiClient.h"
#include "core/storage/PreferencesStore.h"
#include "core/storage/ProtectedStore.h"
#include "core/storage/SecureStore.h"

#include "StandinServer.h"
#include "TaskRunner.h"

#include <QTest>

#include <memory>
#include <optional>

namespace frame {

inline const QString kPassword = QStringLiteral("sovra-demo-1");
inline const QString kNurlan = QStringLiteral("nurlan@nurlan-tikinti.az");
inline const QString kLeyla = QStringLiteral("leyla@nurlan-tikinti.az");
inline const QString kRashad = QStringLiteral("rashad@nurlan-tikinti.az");
inline const QString kAysel = QStringLiteral("aysel@nurlan-tikinti.az");
inline const QString kKamran = QStringLiteral("kamran@nt-layihe.az");
inline const QString kAvatarsPath = QStringLiteral("/api/v1/people/avatars");

using sovra::testing::await;

struct App {
    sovra::standin::StandinServer server;
    std::shared_ptr<sovra::MemoryProtectedStore> keychain = std::make_shared<sovra::MemoryProtectedStore>();
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    sovra::state::Container c;

    App()
    {
        using namespace sovra;
        server.listenLoopback(0);
        const QString base = server.baseUrl().toString() + QStringLiteral("/api/v1");
        auto keychain = this->keychain;
        c.overrideWith(secureStoreProvider, [keychain](state::Ref) { return std::make_shared<SecureStore>(keychain); });
        c.overrideWithValue(preferencesStoreProvider,
                            std::shared_ptr<PreferencesStore>(std::make_shared<MemoryPreferencesStore>()));
        c.overrideWithValue(mailApiBaseProvider, base);
        // The HTTP layer as the session wires it: the stored token of the active mailbox.
        state::Container *container = &c;
        // A request still on its way when a test's App goes (its answer a failure, worded
        // with the texts) reads the last texts rather than the container that went.
        std::shared_ptr<bool> alive = m_alive;
        c.overrideWith(apiClientProvider, [container, base, alive](state::Ref ref) {
            std::shared_ptr<SecureStore> store = ref.watch(secureStoreProvider);
            auto last = std::make_shared<std::shared_ptr<const L>>(ref.read(lProvider));
            return std::make_shared<ApiClient>(
                ApiClient::SessionExpired(),
                [store]() -> QCoro::Task<std::optional<QString>> { co_return co_await store->readToken(); },
                [container, alive, last] {
                    if (*alive)
                        *last = container->read(lProvider);
                    return *last;
                },
                base);
        });
        c.overrideWith(cacheForgetterProvider, [](state::Ref) { return CacheForgetter([](const QString &) {}); });
    }

    ~App() { *m_alive = false; }

    std::shared_ptr<sovra::AuthController> auth() { return c.notifier(sovra::authControllerProvider); }
    const sovra::AuthState &session() { return c.read(sovra::authControllerProvider); }
    /// Creates the session controller and waits until it has restored the stored session.
    bool restored()
    {
        auth();
        return QTest::qWaitFor([&] { return session().stage != sovra::AuthStage::checking; }, 15000);
    }
    void signIn(const QString &email, const QString &password = kPassword)
    {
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
