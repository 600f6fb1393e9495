#include "ContactsProviders.h"

#include "core/auth/AuthController.h"
#include "core/auth/SessionProviders.h"

namespace sovra {

const state::FutureProvider<QList<Contact>> contactsProvider(
    QStringLiteral("contactsProvider"), [](state::Ref ref) -> QCoro::Task<QList<Contact>> {
        ref.watch(sessionKeyProvider);
        const std::shared_ptr<SovraApi> api = ref.watch(apiProvider);
        co_return co_await api->contacts();
    });

} // namespace sovra
