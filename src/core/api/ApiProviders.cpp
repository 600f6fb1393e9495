#include "ApiProviders.h"

#include "core/i18n/LocaleProviders.h"

namespace sovra {

const state::Provider<std::shared_ptr<SovraApi>> apiProvider(QStringLiteral("apiProvider"), [](state::Ref ref) {
    return std::make_shared<SovraApi>(ref.watch(apiClientProvider));
});

// Replaced when the session layer lands: an HTTP layer without a session-expired
// callback and without a stored token, speaking the interface language.
const state::Provider<std::shared_ptr<ApiClient>> apiClientProvider(
    QStringLiteral("apiClientProvider"), [](state::Ref ref) {
        state::Container *container = &ref.container();
        return std::make_shared<ApiClient>(
            ApiClient::SessionExpired(), []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; },
            [container] { return container->read(lProvider); });
    });

} // namespace sovra
