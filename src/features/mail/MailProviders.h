// The holders of the mail lists: the folder list with its cache fallback and the folder
// the user has chosen. Each folder's list is `mailboxProvider` (MailboxController.h).
#pragma once

#include "core/api/models/MailRecords.h"
#include "core/state/Container.h"

#include <QList>
#include <QString>

namespace sovra {

/// The folders of the active mailbox in the service's order; offline (any ApiError) the
/// folders cached for the account, and the failure when none are cached.
extern const state::FutureProvider<QList<Folder>> foldersProvider;

/// The folder the user has chosen, "inbox" at first.
extern const state::StateProvider<QString> currentFolderProvider;

} // namespace sovra
