// Whose rows of the mail cache a view reads and writes.
#pragma once

#include "core/state/Container.h"

#include <QString>

#include <optional>

namespace sovra {

/// The cache's account key: the active mailbox's address as the session holds it, or none
/// when no mailbox is active (the company view). It changes with every change of identity,
/// so work begun for one mailbox can tell that the user moved on.
extern const state::Provider<std::optional<QString>> cacheAccountProvider;

} // namespace sovra
