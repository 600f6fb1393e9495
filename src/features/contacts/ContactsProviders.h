// The user's address book on the mail service (GET "/contacts"), as one state holder that
// the contacts screen and the person sheet watch. It is built again on every change of the
// session key and of the client; writers invalidate it to load the list again.
#pragma once

#include "core/api/SovraApi.h"
#include "core/state/Container.h"

#include <QList>

namespace sovra {

/// The contacts in the service's order.
extern const state::FutureProvider<QList<Contact>> contactsProvider;

} // namespace sovra
