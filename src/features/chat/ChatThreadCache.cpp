/*
 * Keeps one cached message list per peer, which answers only the identity that stored it, and a
 * process-wide list of sent recordings whose files stayed. Files are removed through the
 * container's FileRemover; recordings that stay are tried again by sweepVoiceLeftovers, which the
 * account forgetter registered here also calls with a leaving mailbox's address.
 */
#include "ChatThreadCache.h"

#include "core/auth/AuthController.h"
#include "core/platform/AccountForgetters.h"
#include "core/storage/MailboxAddress.h"

#include <QFile>
#include <QFileInfo>

namespace sovra {

std::optional<QList<ChatMessage>> ChatThreadCache::find(const QString &identity, const QString &peer) const
{
    // The key is the peer alone: an entry stored by another identity is found but not handed out.
    const auto it = m_entries.constFind(mailboxKey(peer));
    if (it == m_entries.cend() || !sameMailbox(it->identity, identity))
        return std::nullopt;
    return it->messages;
}

void ChatThreadCache::store(const QString &identity, const QString &peer, QList<ChatMessage> messages)
{
    // Replaces any earlier entry for this peer, whoever stored it.
    m_entries.insert(mailboxKey(peer), Entry{identity, std::move(messages)});
}

const state::Provider<std::shared_ptr<ChatThreadCache>> chatThreadCacheProvider(
    QStringLiteral("chatThreadCacheProvider"), [](state::Ref ref) {
        // Watched on the session state itself, so that every change of the key counts, even
        // two that come within one turn of the event loop and bring the old value back.
        ref.select(authControllerProvider, [](const AuthState &s) { return s.sessionKey; });
        return std::make_shared<ChatThreadCache>();
    });

const state::Provider<int> chatPollPeriodProvider(QStringLiteral("chatPollPeriodProvider"),
                                                  [](state::Ref) { return 5000; });

const state::Provider<FileRemover> chatFileRemoverProvider(QStringLiteral("chatFileRemoverProvider"), [](state::Ref) {
    // Gone when the removal worked or the file no longer exists.
    return FileRemover([](const QString &path) { return QFile::remove(path) || !QFileInfo::exists(path); });
});

namespace {

struct Leftover {
    QString identity;
    QString path;
};

QList<Leftover> &leftovers()
{
    // One list for the whole process, shared by every container and thread.
    static QList<Leftover> list;
    return list;
}

bool gone(state::Container &container, const QString &path)
{
    // A missing file counts as gone without reading the remover.
    if (!QFileInfo::exists(path))
        return true;
    const FileRemover remove = container.read(chatFileRemoverProvider);
    // Without a remover the file counts as still there and the path is kept.
    return remove && remove(path);
}

// Built during static initialisation, which registers the forgetter; an empty address is skipped
// because it would sweep every identity's recordings.
const bool forgetsLeftovers = registerAccountForgetter([](state::Container &container, const QString &email) {
    if (!email.isEmpty())
        sweepVoiceLeftovers(container, email);
});

} // namespace

void removeSentRecording(state::Container &container, const QString &identity, const QString &path)
{
    if (path.isEmpty() || gone(container, path))
        return;
    // Kept with the sending identity so a later sweep can pick it by mailbox.
    leftovers().append(Leftover{identity, path});
}

void sweepVoiceLeftovers(state::Container &container, const QString &identity)
{
    (void)forgetsLeftovers;
    QList<Leftover> &list = leftovers();
    // Only matching entries whose file is now gone leave the list; the rest wait for the next
    // sweep.
    list.removeIf([&](const Leftover &l) {
        return (identity.isEmpty() || sameMailbox(l.identity, identity)) && gone(container, l.path);
    });
}

QStringList voiceLeftovers(const QString &identity)
{
    QStringList out;
    for (const Leftover &l : std::as_const(leftovers()))
        if (identity.isEmpty() || sameMailbox(l.identity, identity))
            out << l.path;
    return out;
}

} // namespace sovra
