// What the shells show of team chat: the chat partners (GET "/chat") with their unread
// counts, and the unread total. Each is built again on any change of the session key, the
// session state or the client. With an active mailbox the session's client asks; with none,
// a client that carries the company session's mail-service token (a refusal never ends a
// session); with neither nothing is asked.
#pragma once

#include "core/api/SovraApi.h"
#include "core/state/Container.h"

#include <QList>

namespace sovra {

/// The chat partners in the service's order and the unread total; empty and 0 without a
/// mailbox and without a company session.
extern const state::FutureProvider<ChatPeerList> chatPeersProvider;

/// The unread total of `chatPeersProvider` once it has settled; its failure is this one's.
extern const state::FutureProvider<qint64> chatUnreadProvider;

} // namespace sovra
