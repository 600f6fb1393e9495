// What the mail service knows of the signed-in user: the profile and the own photo.
// Both follow the session key, so each value belongs to the identity current when it
// was fetched.
#pragma once

#include "core/api/models/AccountRecords.h"
#include "core/state/Container.h"

#include <QByteArray>
#include <QJsonObject>

#include <optional>

namespace sovra {

/// The profile of the active mailbox (GET "/auth/me", no per-call token: the HTTP layer
/// sends the active mailbox's token, or the company session's without one). Fails with
/// the request's failure.
extern const state::FutureProvider<AccountInfo> meProvider;

/// The bytes of the user's own photo, or none when the profile names no photo or the
/// photo could not be fetched. Fails only when `meProvider` fails.
extern const state::FutureProvider<std::optional<QByteArray>> myAvatarProvider;

/// The bytes of the signature's company logo, or none when the profile names no logo or
/// the logo could not be fetched (GET "/me/logo"). Fails only when `meProvider` fails.
extern const state::FutureProvider<std::optional<QByteArray>> myLogoProvider;

/// The storage figures of the active mailbox: the "data" object of GET "/stats", as
/// received ("quota": "is_unlimited", "used_bytes", "limit_bytes").
extern const state::FutureProvider<QJsonObject> statsProvider;

/// The signature the editor shows and saves over: the first of the mailbox's stored
/// signatures, or none when it has none.
extern const state::FutureProvider<std::optional<Signature>> primarySignatureProvider;

} // namespace sovra
