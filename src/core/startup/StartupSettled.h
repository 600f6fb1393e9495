// Whether the application's first frame with content is on screen. Start-up work that this
// frame does not need (the update check, the new-mail watcher's first check, the co-manager
// check, people's photos) waits for it. The program sets it to false before the interface
// exists and back to true at that frame; everywhere else (tests, tools) it is true from the
// start.
#pragma once

#include "core/state/Container.h"

namespace sovra {

extern const state::StateProvider<bool> startupSettledProvider;

} // namespace sovra
