// Whether message bodies may be fetched with their remote images: the user's settings
// document on the mail service decides, read once per identity.
#pragma once

#include "core/state/Container.h"

#include <QJsonObject>

#include <QCoroTask>

namespace sovra {

/// True when the settings document blocks remote images ("iface"."blockImages" is the
/// JSON value true). Fails when the settings cannot be read.
extern const state::FutureProvider<bool> blockImagesProvider;

/// Whether the settings document blocks remote images.
bool settingsBlockImages(const QJsonObject &settings);

/// Whether the next body request may ask for remote images. Remote images load only on a
/// clear "not blocked": when the settings are slow (over 2 s) or unreadable, bodies come
/// without them, and the reader still offers to show them per message.
QCoro::Task<bool> remoteImagesOn(state::Container &container);

} // namespace sovra
