/*
 * Defines the holders the security page reads: two asynchronous loads from the API and a clock.
 * Watching sessionKeyProvider ties both loads to the current identity, and watching apiProvider
 * ties them to the current client.
 */
#include "SecurityProviders.h"

#include "core/api/SovraApi.h"
#include "core/auth/AuthController.h"
#include "core/auth/SessionProviders.h"

namespace sovra {

const state::FutureProvider<TwoFactorStatus> twoFactorProvider(
    QStringLiteral("twoFactorProvider"), [](state::Ref ref) -> QCoro::Task<TwoFactorStatus> {
        ref.watch(sessionKeyProvider);
        const std::shared_ptr<SovraApi> api = ref.watch(apiProvider);
        co_return co_await api->twoFactor();
    });

const state::FutureProvider<QList<QJsonObject>> sessionsProvider(
    QStringLiteral("sessionsProvider"), [](state::Ref ref) -> QCoro::Task<QList<QJsonObject>> {
        ref.watch(sessionKeyProvider);
        const std::shared_ptr<SovraApi> api = ref.watch(apiProvider);
        co_return co_await api->sessions();
    });

// Returns a function rather than a time, so every call reads the clock anew.
const state::Provider<std::function<QDateTime()>> sessionClockProvider(
    QStringLiteral("sessionClockProvider"),
    [](state::Ref) -> std::function<QDateTime()> { return [] { return QDateTime::currentDateTime(); }; });

} // namespace sovra
