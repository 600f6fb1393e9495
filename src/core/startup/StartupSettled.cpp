/*
 * Defines a state provider, keyed by its own name, whose value is always true.
 */
#include "StartupSettled.h"

namespace sovra {

const state::StateProvider<bool> startupSettledProvider(QStringLiteral("startupSettledProvider"),
                                                        [](state::Ref) { return true; });

} // namespace sovra
