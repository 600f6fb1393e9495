/*
 * The active mailbox's address, renewed with each session key.
 */
#include "core/auth/CacheAccount.h"

#include "core/auth/AuthController.h"

namespace sovra {

const state::Provider<std::optional<QString>> cacheAccountProvider(
    QStringLiteral("cacheAccountProvider"), [](state::Ref ref) {
        // Watched so that a new identity rebuilds the value even when the address is unchanged.
        ref.watch(sessionKeyProvider);
        return ref.select(authControllerProvider, [](const AuthState &s) { return s.activeEmail; });
    });

} // namespace sovra
