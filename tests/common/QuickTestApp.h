// The application container of a Qt Quick test: preferences kept in memory (a test never
// touches the user's theme or language), set as the application's, and the bundled fonts
// registered so that text measures as in the application.
#pragma once

#include "core/state/Container.h"
#include "core/storage/PreferencesStore.h"
#include "core/theme/Fonts.h"

#include <memory>

namespace sovratest {

inline std::unique_ptr<sovra::state::Container> makeQuickTestApp()
{
    auto container = std::make_unique<sovra::state::Container>();
    container->overrideWithValue(sovra::preferencesStoreProvider,
                                 std::shared_ptr<sovra::PreferencesStore>(
                                     std::make_shared<sovra::MemoryPreferencesStore>()));
    sovra::state::Container::setApp(container.get());
    sovra::registerBundledFonts();
    return container;
}

} // namespace sovratest
