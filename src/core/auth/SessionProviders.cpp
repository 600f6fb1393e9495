// The HTTP layer of the mail service, wired to the session: the stored token for each
// request, the session controller told of an ended session (a 401, or no stored token
// for a request that needs one), the interface language.
#include "core/api/ApiProviders.h"
#include "core/auth/AuthController.h"
#include "core/config/ServiceAddresses.h"
#include "core/i18n/LocaleProviders.h"
#include "core/networking/ApiClient.h"
#include "core/storage/SecureStore.h"

#include <QPointer>

namespace sovra {

const state::Provider<std::shared_ptr<ApiClient>> apiClientProvider(
    QStringLiteral("apiClientProvider"), [](state::Ref ref) {
        // The client may outlive a container (a test's): a late request then finds it gone.
        QPointer<state::Container> container = &ref.container();
        std::shared_ptr<SecureStore> store = ref.watch(secureStoreProvider);
        auto client = std::make_shared<ApiClient>(
            [container]() {
                // Called without awaiting: the controller drops the account in its own time.
                if (container)
                    container->notifier(authControllerProvider)->sessionExpired();
            },
            [store]() -> QCoro::Task<std::optional<QString>> { co_return co_await store->readToken(); },
            [container]() { return orDefaultL(container ? container->read(lProvider) : nullptr); },
            ref.watch(mailApiBaseProvider));
        // A request that needs a session found no token: the session of the identity it
        // began under is over. The identity is the session key, which changes with every
        // change of who is signed in.
        client->setTokenMissingReport(
            [container]() -> std::optional<qint64> {
                // Without a session controller nobody is signed in to be ended.
                if (!container || !container->exists(authControllerProvider))
                    return std::nullopt;
                return container->read(authControllerProvider).sessionKey;
            },
            [container](qint64 sessionKey) {
                if (container)
                    container->notifier(authControllerProvider)->tokenMissing(sessionKey);
            });
        return client;
    });

} // namespace sovra
