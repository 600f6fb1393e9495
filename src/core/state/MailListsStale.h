// Revision counters that let one feature mark the mail lists of another stale without
// depending on it. The mail feature's folder lists and folder list watch these counters;
// a feature that changed mail on the service (scheduled sending, say) bumps them, and
// every list that watches the bumped counter is built again.
#pragma once

#include "core/state/Container.h"

#include <QString>

namespace sovra {

/// One counter per folder key ("drafts", "sent", a folder id). The mailbox holder of a
/// key watches its counter; a list of a folder whose slug is "drafts" also watches
/// the "drafts" counter.
extern const state::Family<state::StateProvider<int>, QString> mailListRevisionProvider;
/// The counter of the folder list (names and counts).
extern const state::StateProvider<int> folderListRevisionProvider;

/// Marks the mail list of a folder key stale.
void markMailListStale(state::Container &container, const QString &folderKey);
/// Marks the folder list stale, so that folder counts reload.
void markFolderListStale(state::Container &container);

} // namespace sovra
