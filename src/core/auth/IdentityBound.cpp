/*
 * Captures, when built, the session key (watched, so a new key rebuilds the owner), the active
 * address (only read) and that identity's client. Later calls check against the captured key, and
 * the mail cache is opened without throwing.
 */
#include "core/auth/IdentityBound.h"

#include "core/auth/AuthController.h"
#include "core/auth/CacheAccount.h"
#include "core/cache/MailStore.h"
#include "core/state/SettledValue.h"

namespace sovra {

IdentityBound::IdentityBound(const state::Ref &ref) : m_bound(ref)
{
    const qint64 key = ref.watch(sessionKeyProvider);
    m_identity = SessionIdentity{ref.read(authControllerProvider).activeAddress(), key};
    m_api = ref.watch(identityApiProvider(m_identity));
}

bool IdentityBound::_live() const
{
    // False once the build is unmounted or the key has moved on: captured 7, now 8, so no longer
    // live.
    return m_bound.mounted() && m_bound.read(sessionKeyProvider) == m_identity.sessionKey;
}

std::optional<QString> IdentityBound::_account() const
{
    return m_bound.read(cacheAccountProvider);
}

QCoro::Task<std::shared_ptr<MailStore>> IdentityBound::_store() const
{
    state::Container &container = m_bound.container();
    try {
        co_return co_await state::settledValue(container, mailStoreProvider);
    } catch (...) {
        co_return std::shared_ptr<MailStore>(); // no cache this run
    }
}

} // namespace sovra
