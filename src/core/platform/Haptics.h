// Haptic feedback: a medium impulse, a light impulse and a selection click. Desktop
// systems have none, so the default does nothing; tests replace it to count the calls.
#pragma once

#include "core/state/Container.h"

#include <memory>

namespace sovra {

class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void medium() {}
    virtual void light() {}
    virtual void selection() {}
};

/// The platform's haptics: nothing on the desktop systems the client runs on.
std::shared_ptr<Haptics> makeSystemHaptics();

/// The haptics in use; tests override it with a fake.
extern const state::Provider<std::shared_ptr<Haptics>> hapticsProvider;

} // namespace sovra
