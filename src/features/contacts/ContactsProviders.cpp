#include "ContactsProviders.h"

#include "core/auth/AuthController.h"
#include "core/auth/SessionProviders.h"

#include <optional>
#include <utility>

namespace sovra {

namespace {

/// What decides the client: an active mailbox, else the company session's token.
using ClientChoice = std::pair<bool, std::optional<QString>>;

ClientChoice choiceOf(const AuthState &s)
{
    return {s.hasActiveMailbox(), s.company ? std::optional<QString>(s.company->token()) : std::nullopt};
}

} // namespace

const state::FutureProvider<QList<Contact>> contactsProvider(
    QStringLiteral("contactsProvider"), [](state::Ref ref) -> QCoro::Task<QList<Contact>> {
        ref.watch(sessionKeyProvider);
        const std::shared_ptr<SovraApi> api = ref.watch(apiProvider);
        // Only what picks the client: busy flags and notices of the session do not reload.
        const ClientChoice choice = ref.select(authControllerProvider, choiceOf);
        if (choice.first)
            co_return co_await api->contacts();
        if (choice.second)
            co_return co_await apiWithToken(ref.container(), *choice.second)->contacts();
        co_return QList<Contact>{};
    });

std::shared_ptr<SovraApi> contactsClient(state::Container &container)
{
    const ClientChoice choice = choiceOf(container.read(authControllerProvider));
    if (choice.first)
        return container.read(apiProvider);
    if (choice.second)
        return apiWithToken(container, *choice.second);
    return nullptr;
}

} // namespace sovra
