/*
 * Holds an open thread's messages and rebuilds its rows model through show after each change. Each
 * load carries a ticket from beginLoad: applyLoad drops a ticket that is not newer than the last
 * applied one, keeps stored messages its load may predate, and prunes the ones it does not.
 * addPending, replacePending and store change the lists, then call show, which skips setItems when
 * the rows already match.
 */
#include "ChatThreadContent.h"

#include <QSet>

namespace sovra {

ChatThreadContent::ChatThreadContent(QObject *parent)
    : m_rows(new KeyedListModel<ChatRow>([](const ChatRow &r) { return QString::number(r.message().id()); }, parent))
{
}

void ChatThreadContent::showCached(QList<ChatMessage> messages)
{
    m_loaded = std::move(messages);
    show();
}

ChatThreadContent::Applied ChatThreadContent::applyLoad(quint64 ticket, ChatThread answer)
{
    // With loads 3 and 4 begun, when 4 answers first m_lastApplied becomes 4 and 3's answer is
    // dropped here.
    if (!isCurrent(ticket))
        return Applied::Dropped;
    m_lastApplied = ticket;
    QList<ChatMessage> next = std::move(answer.messages);
    // Stores this answer may not know of yet (its load began before them) stay; a load that
    // began after a store has the last word on it.
    if (!m_stored.isEmpty()) {
        QSet<qint64> ids;
        ids.reserve(next.size());
        for (const ChatMessage &m : std::as_const(next))
            ids.insert(m.id());
        for (const Stored &s : std::as_const(m_stored)) {
            // A store taken while loads 1 to 3 had begun has loadsBegun 3; load 3's answer may
            // lack it and keeps it, while load 4 began after the store.
            if (s.loadsBegun >= ticket && !ids.contains(s.message.id())) {
                ids.insert(s.message.id());
                next.append(s.message);
            }
        }
        // Every later answer comes from a load begun after these stores, so they are no longer
        // kept.
        m_stored.removeIf([ticket](const Stored &s) { return s.loadsBegun < ticket; });
    }
    // Only the count is compared: a same-size answer with edited messages reports Same.
    const bool changed = !m_loaded || m_loaded->size() != next.size();
    m_loaded = std::move(next);
    m_me = std::move(answer.me);
    show();
    return changed ? Applied::Changed : Applied::Same;
}

void ChatThreadContent::addPending(const ChatMessage &message)
{
    m_pending.append(message);
    show();
}

std::optional<ChatMessage> ChatThreadContent::pendingWithId(qint64 id) const
{
    for (const ChatMessage &m : m_pending)
        if (m.id() == id)
            return m;
    return std::nullopt;
}

bool ChatThreadContent::replacePending(const ChatMessage &message)
{
    for (ChatMessage &m : m_pending) {
        if (m.id() == message.id()) {
            m = message;
            show();
            return true;
        }
    }
    return false;
}

void ChatThreadContent::store(qint64 pendingId, const ChatMessage &stored)
{
    // The outgoing entry is found by its own id; the stored message may carry the service's id.
    m_pending.removeIf([pendingId](const ChatMessage &m) { return m.id() == pendingId; });
    QList<ChatMessage> loaded = m_loaded.value_or(QList<ChatMessage>{});
    bool replaced = false;
    for (ChatMessage &m : loaded) {
        if (m.id() == stored.id()) {
            m = stored;
            replaced = true;
            break;
        }
    }
    if (!replaced)
        loaded.append(stored);
    m_loaded = std::move(loaded);
    // At most one Stored entry per id, stamped with the loads begun so far.
    m_stored.removeIf([&stored](const Stored &s) { return s.message.id() == stored.id(); });
    m_stored.append(Stored{stored, m_loadsBegun});
    show();
}

bool ChatThreadContent::showsAlready(const QList<ChatMessage> &loaded) const
{
    const QList<ChatRow> &rows = m_rows->items();
    // A different own address or row count means a rebuild; the walk below relies on show's order,
    // loaded then outgoing.
    if (m_rowsMe != m_me || rows.size() != loaded.size() + m_pending.size())
        return false;
    const ChatRow *row = rows.constData();
    for (const ChatMessage &m : loaded)
        if (!sameMessage((row++)->message(), m))
            return false;
    for (const ChatMessage &m : m_pending)
        if (!sameMessage((row++)->message(), m))
            return false;
    return true;
}

void ChatThreadContent::show()
{
    // Before any load there are no rows, even with outgoing messages waiting.
    if (!m_loaded) {
        m_rows->setItems({});
        return;
    }
    // A poll nearly always finds what is shown: the rows, worked out from the same messages
    // and the same own address, would come out the same.
    if (!m_rows->items().isEmpty() && showsAlready(*m_loaded))
        return;
    // Remembered so showsAlready can tell when the own address changes.
    m_rowsMe = m_me;
    if (m_pending.isEmpty()) {
        m_rows->setItems(chatRows(*m_loaded, m_me));
        return;
    }
    // Outgoing messages go after the loaded ones so their pills and tails are worked out against
    // them.
    QList<ChatMessage> all = *m_loaded;
    all.append(m_pending);
    m_rows->setItems(chatRows(all, m_me));
}

} // namespace sovra
