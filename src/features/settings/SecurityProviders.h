// What the security page reads of the active mailbox: its two-step status and its
// sessions. Both follow the session key and are kept for the run.
#pragma once

#include "core/api/models/AccountRecords.h"
#include "core/state/Container.h"

namespace sovra {

/// The two-step status of the active mailbox (GET "/2fa").
extern const state::FutureProvider<TwoFactorStatus> twoFactorProvider;

} // namespace sovra
