// Per stored mailbox, asked with that mailbox's own token (so a refused token never ends
// the session): the unread count of its inbox and its photo. Both follow the stored list
// and the session key, and are not refreshed on a timer.
#pragma once

#include "core/api/models/MailRecords.h"
#include "core/state/Container.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace sovra {

/// Address (as stored) to the unread count of that mailbox's inbox; a mailbox whose
/// request failed, or whose folders have no inbox, has no entry.
using AccountUnread = QHash<QString, qint64>;
extern const state::FutureProvider<AccountUnread> accountUnreadProvider;

/// Address to photo bytes; empty (and nothing asked) with fewer than two mailboxes stored.
using AccountPhotos = QHash<QString, QByteArray>;
extern const state::FutureProvider<AccountPhotos> accountAvatarsProvider;

/// The inbox's unread count in a folder list: the first folder whose slug is "inbox" in
/// any letter case, 0 when it names no count; none without such a folder.
std::optional<qint64> inboxUnread(const QList<Folder> &folders);

} // namespace sovra
