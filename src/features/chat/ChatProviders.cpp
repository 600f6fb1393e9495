#include "ChatProviders.h"

#include "core/api/ApiProviders.h"
#include "core/auth/AuthController.h"

namespace sovra {

namespace {

/// The token a request of the company views passes: none (the stored one) while a
/// mailbox is active, else the company session's; no request at all without either.
std::optional<Token> tokenFor(const AuthState &auth)
{
    if (auth.hasActiveMailbox())
        return Token();
    if (auth.company)
        return Token(auth.company->token());
    return std::nullopt;
}

} // namespace

const state::FutureProvider<ChatPeerList> chatPeersProvider(
    QStringLiteral("chatPeersProvider"), [](state::Ref ref) -> QCoro::Task<ChatPeerList> {
        ref.watch(sessionKeyProvider);
        const std::shared_ptr<SovraApi> api = ref.watch(apiProvider);
        const std::optional<Token> token = tokenFor(ref.read(authControllerProvider));
        if (!token)
            co_return ChatPeerList{};
        co_return co_await api->chatPeers(*token);
    });

const state::Provider<std::optional<qint64>> chatUnreadProvider(
    QStringLiteral("chatUnreadProvider"), [](state::Ref ref) -> std::optional<qint64> {
        const state::AsyncValue<ChatPeerList> peers = ref.watch(chatPeersProvider);
        if (peers.isLoading || peers.hasError() || !peers.hasValue())
            return std::nullopt;
        return peers.value->unreadTotal;
    });

const state::FutureProvider<QList<StaffMember>> staffProvider(
    QStringLiteral("staffProvider"), [](state::Ref ref) -> QCoro::Task<QList<StaffMember>> {
        ref.watch(sessionKeyProvider);
        const std::shared_ptr<SovraApi> api = ref.watch(apiProvider);
        const std::optional<Token> token = tokenFor(ref.read(authControllerProvider));
        if (!token)
            co_return QList<StaffMember>{};
        co_return co_await api->staff(*token);
    });

} // namespace sovra
