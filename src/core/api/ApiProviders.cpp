/*
 * Defines the application's single SovraApi holder, built over the client that apiClientProvider
 * watches.
 */
#include "ApiProviders.h"


namespace sovra {

const state::Provider<std::shared_ptr<SovraApi>> apiProvider(QStringLiteral("apiProvider"), [](state::Ref ref) {
    return std::make_shared<SovraApi>(ref.watch(apiClientProvider));
});

} // namespace sovra
