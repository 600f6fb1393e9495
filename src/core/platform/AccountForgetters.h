// What the client keeps per mailbox outside the mail cache (downloaded attachments, a
// feature's preferences) goes when the mailbox leaves: signed out, ended or removed.
//
// Each keeper registers one forgetter from a static initialiser of its own file, so that
// core never names a feature; the session controller runs them all with the address that
// left. A forgetter reads what it needs (folders, the preferences store) from the container
// it is given, so tests point it elsewhere by overriding those holders.
#pragma once

#include "core/state/Container.h"

#include <QString>

#include <functional>

namespace sovra {

using AccountForgetter = std::function<void(state::Container &container, const QString &email)>;

/// Adds a forgetter. Gives true, so that a static can hold the registration.
bool registerAccountForgetter(AccountForgetter forget);

/// Runs every registered forgetter for the address; one that fails does not stop the others.
void forgetAccountData(state::Container &container, const QString &email);

} // namespace sovra
