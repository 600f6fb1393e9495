// The user's address book on the mail service (GET "/contacts"), as one state holder that
// the contacts screen and the person sheet watch. It is built again on every change of the
// session key and of the client; writers invalidate it to load the list again.
//
// Whose address book: the active mailbox's, through the session's client; in a session of
// the company alone, the company owner's, with the company session's mail-service token (a
// request without a token would end that session); with neither there is none.
#pragma once

#include "core/api/SovraApi.h"
#include "core/state/Container.h"

#include <QList>

#include <memory>

namespace sovra {

/// The contacts in the service's order; empty without a mailbox and without a company
/// session.
extern const state::FutureProvider<QList<Contact>> contactsProvider;

/// The client that reads and writes the address book now (see above); none without a
/// mailbox and without a company session.
std::shared_ptr<SovraApi> contactsClient(state::Container &container);

} // namespace sovra
