#include "ChatProviders.h"

#include "core/auth/SessionProviders.h"
#include "core/auth/AuthController.h"
#include "core/storage/MailboxAddress.h"

namespace sovra {

namespace {

/// The client of these lists: the session's while a mailbox is active, else the company
/// session's quiet one (a refusal never ends it); none without either.
std::shared_ptr<SovraApi> clientFor(state::Ref &ref, const AuthState &auth)
{
    if (auth.hasActiveMailbox())
        return ref.watch(apiProvider);
    if (auth.company)
        return ref.watch(quietApiProvider(mailboxKey(auth.company->email())));
    return nullptr;
}

} // namespace

const state::FutureProvider<ChatPeerList> chatPeersProvider(
    QStringLiteral("chatPeersProvider"), [](state::Ref ref) -> QCoro::Task<ChatPeerList> {
        ref.watch(sessionKeyProvider);
        const std::shared_ptr<SovraApi> api = clientFor(ref, ref.read(authControllerProvider));
        if (!api)
            co_return ChatPeerList{};
        co_return co_await api->chatPeers();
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
        const std::shared_ptr<SovraApi> api = clientFor(ref, ref.read(authControllerProvider));
        if (!api)
            co_return QList<StaffMember>{};
        co_return co_await api->staff();
    });

} // namespace sovra
