// What the shells show of team chat and the staff: the chat partners (GET "/chat") with
// their unread counts, the unread total, and the company directory (GET "/staff"). Each
// follows the session key; with no active mailbox the company session's quiet client asks,
// so a refused token never ends a session.
#pragma once

#include "core/api/SovraApi.h"
#include "core/state/Container.h"

#include <QList>

#include <optional>

namespace sovra {

/// The chat partners in the service's order and the unread total; empty without a
/// mailbox and without a company session.
extern const state::FutureProvider<ChatPeerList> chatPeersProvider;

/// The unread total of the chat partners, 0 when the service names none; none while the
/// list loads (also after a change of identity) or after a failure.
extern const state::Provider<std::optional<qint64>> chatUnreadProvider;

/// The staff of the user's company; empty without a mailbox and without a company session.
extern const state::FutureProvider<QList<StaffMember>> staffProvider;

} // namespace sovra
