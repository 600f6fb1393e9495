// The HTTP layer of the mail service, wired to the session: the stored token for each
// request, the session controller told of an ended session, the interface language.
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
        return std::make_shared<ApiClient>(
            [container]() {
                // Called without awaiting: the controller drops the account in its own time.
                if (container)
                    container->notifier(authControllerProvider)->sessionExpired();
            },
            [store]() -> QCoro::Task<std::optional<QString>> { co_return co_await store->readToken(); },
            [container]() { return orDefaultL(container ? container->read(lProvider) : nullptr); },
            ref.watch(mailApiBaseProvider));
    });

} // namespace sovra
