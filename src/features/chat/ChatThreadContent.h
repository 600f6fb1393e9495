// What an open chat thread shows, apart from the service and the screen: the messages of
// the last load, the outgoing ones, the user's own address, and the rows made of them.
//
// - Loads are numbered when they begin (`beginLoad`); an answer older than the last one
//   applied is dropped, so a slow poll never takes the list back.
// - One row per id: a stored message whose id is already shown takes that row's place.
// - A message stored after a load began stays when that load's answer lacks it; a load that
//   began after the store is the service's word on it.
// - Rows are made again only as the shown list changes: an answer equal to what is shown
//   changes no row and sends no model signal.
#pragma once

#include "ChatRows.h"

#include "core/api/SovraApi.h"
#include "core/state/KeyedListModel.h"

#include <QList>
#include <QString>

#include <optional>

namespace sovra {

class ChatThreadContent {
public:
    /// The rows' model is a child of `parent`.
    explicit ChatThreadContent(QObject *parent);

    /// The rows: the loaded messages, then the outgoing ones; none before the first load.
    KeyedListModel<ChatRow> *rows() const { return m_rows; }
    const std::optional<QList<ChatMessage>> &loaded() const { return m_loaded; }
    const QList<ChatMessage> &pending() const { return m_pending; }
    const QString &me() const { return m_me; }

    /// What a cache held for this thread, shown until the first answer.
    void showCached(QList<ChatMessage> messages);

    /// The number of a load that begins now.
    quint64 beginLoad() { return ++m_loadsBegun; }
    /// An answer of load `ticket` could still be applied (no later load's answer was).
    bool isCurrent(quint64 ticket) const { return ticket > m_lastApplied; }

    enum class Applied {
        Dropped,   ///< older than the answer shown
        Same,      ///< shown; as many messages as before
        Changed,   ///< shown; nothing was loaded before, or the count differs
    };
    /// Shows the answer of load `ticket`.
    Applied applyLoad(quint64 ticket, ChatThread answer);

    /// Appends an outgoing message.
    void addPending(const ChatMessage &message);
    /// The outgoing message with this id, if it is still there.
    std::optional<ChatMessage> pendingWithId(qint64 id) const;
    /// Puts `message` in place of the outgoing message with its id; false when there is none.
    bool replacePending(const ChatMessage &message);
    /// The service stored the outgoing message `pendingId` as `stored`: the outgoing entry
    /// goes, and `stored` joins the loaded messages (in place of a message with its id).
    void store(qint64 pendingId, const ChatMessage &stored);

private:
    void show();
    /// The rows show exactly these loaded messages, then the outgoing ones, for `m_me`.
    bool showsAlready(const QList<ChatMessage> &loaded) const;

    KeyedListModel<ChatRow> *m_rows;
    std::optional<QList<ChatMessage>> m_loaded;
    QList<ChatMessage> m_pending;
    QString m_me;
    /// The own address the rows were worked out for.
    QString m_rowsMe;
    quint64 m_loadsBegun = 0;
    quint64 m_lastApplied = 0;
    /// Stored messages that a load begun before their store may lack, with the number of
    /// loads begun by then.
    struct Stored {
        ChatMessage message;
        quint64 loadsBegun = 0;
    };
    QList<Stored> m_stored;
};

} // namespace sovra
