// The base addresses of the two services as holders, so that tests can point the
// application's clients at the stand-in services.
#pragma once

#include "core/state/Container.h"

#include <QString>

namespace sovra {

/// The mail service's base address followed by "/api/v1".
extern const state::Provider<QString> mailApiBaseProvider;

} // namespace sovra
