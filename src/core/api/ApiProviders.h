// The state holders of the mail service's client.
#pragma once

#include "core/api/SovraApi.h"
#include "core/networking/ApiClient.h"
#include "core/state/Container.h"

#include <memory>

namespace sovra {

/// The one HTTP layer of the mail service; defined by the session layer, which gives
/// it the session-expired callback and the token source.
extern const state::Provider<std::shared_ptr<ApiClient>> apiClientProvider;

/// The one `SovraApi` of the application, over `apiClientProvider`.
extern const state::Provider<std::shared_ptr<SovraApi>> apiProvider;

} // namespace sovra
