// Revision counters by which scheduled sending marks mail lists stale without knowing
// mail: mail uses scheduled, so scheduled announces here that it changed mail on the
// service (a draft sent, cancelled or rescheduled), and mail's folder lists and folder list,
// which watch these counters, are built again.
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
