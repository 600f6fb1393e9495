// What outlives one open chat thread: the last loaded list of each conversation (shown at
// once when the thread opens again), the poll period, and the sent recordings whose files
// could not be removed when they were sent.
#pragma once

#include "core/api/models/PeopleRecords.h"
#include "core/state/Container.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace sovra {

/// The last successful load of each conversation, by the peer's address without letter
/// case. Each entry keeps the identity that loaded it (the active mailbox's address, else
/// the company session's) and is given to that identity only.
class ChatThreadCache {
public:
    std::optional<QList<ChatMessage>> find(const QString &identity, const QString &peer) const;
    void store(const QString &identity, const QString &peer, QList<ChatMessage> messages);
    bool isEmpty() const { return m_entries.isEmpty(); }

private:
    struct Entry {
        QString identity;
        QList<ChatMessage> messages;
    };
    QHash<QString, Entry> m_entries;
};

/// The process's thread cache: made again, empty, at every change of the session key (a
/// value can come back: an ended company-only session resets it to 0).
extern const state::Provider<std::shared_ptr<ChatThreadCache>> chatThreadCacheProvider;

/// How often an open thread loads its messages again, in milliseconds (5 s; tests set it).
extern const state::Provider<int> chatPollPeriodProvider;

/// Removes a file and says whether it is gone. A player holding the file open keeps it on
/// some systems. Tests replace it.
using FileRemover = std::function<bool(const QString &path)>;
extern const state::Provider<FileRemover> chatFileRemoverProvider;

/// Removes a sent recording when it still exists. One that stays is kept in a list of the
/// identity that sent it and removed again when a thread closes (`sweepVoiceLeftovers`) and
/// when that mailbox leaves (an account forgetter).
void removeSentRecording(state::Container &container, const QString &identity, const QString &path);

/// Tries again to remove the recordings kept for `identity` (every identity's when empty).
void sweepVoiceLeftovers(state::Container &container, const QString &identity = {});

/// The recordings still waiting to be removed, for `identity` (every identity's when empty).
QStringList voiceLeftovers(const QString &identity = {});

} // namespace sovra
