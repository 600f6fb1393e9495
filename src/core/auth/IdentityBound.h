// What a controller that belongs to one identity keeps of it: the session key it was built
// under, the mailbox whose cache rows it uses, that identity's client of the mail service
// and the mail cache. A controller derives from it beside its Notifier and builds it from
// the same Ref; the build watches the session key, so a change of identity rebuilds the
// controller, and every continuation after a wait checks `_live()` before it touches the
// state, the cache or the service. `_live()` is no guard of memory: the coroutine that calls
// it holds its controller (`shared_from_this()`) across the wait.
#pragma once

#include "core/auth/SessionProviders.h"
#include "core/state/Container.h"

#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace sovra {

class MailStore;

class IdentityBound {
public:
    explicit IdentityBound(const state::Ref &ref);

    /// The identity the controller was built for.
    const SessionIdentity &identity() const { return m_identity; }

protected:
    /// The build is still mounted and its identity still current.
    bool _live() const;
    /// The cache account of the identity (the active mailbox's address as the session
    /// holds it; none in the company view).
    std::optional<QString> _account() const;
    /// The identity's own client: a 401 ends the session only while the identity is active.
    std::shared_ptr<SovraApi> _api() const { return m_api; }
    /// The mail cache, or none when it cannot be opened this run.
    QCoro::Task<std::shared_ptr<MailStore>> _store() const;

private:
    state::Ref m_bound;
    SessionIdentity m_identity;
    std::shared_ptr<SovraApi> m_api;
};

} // namespace sovra
