/*
 * Supplies the default do-nothing Haptics, which hapticsProvider builds through makeSystemHaptics
 * unless something overrides it.
 */
#include "Haptics.h"

namespace sovra {

std::shared_ptr<Haptics> makeSystemHaptics()
{
    return std::make_shared<Haptics>();
}

const state::Provider<std::shared_ptr<Haptics>> hapticsProvider(
    QStringLiteral("hapticsProvider"), [](state::Ref) { return makeSystemHaptics(); });

} // namespace sovra
