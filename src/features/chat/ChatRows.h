// The rows of an open chat thread: each message with what its bubble needs to know of its
// neighbours (whose side it is on, whether a day pill comes first, whether it ends a run).
#pragma once

#include "core/api/models/PeopleRecords.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <memory>

namespace sovra {

class ChatRow {
    Q_GADGET
    Q_PROPERTY(sovra::ChatMessage message READ message CONSTANT)
    /// The user's own message (a message still being sent is always the user's).
    Q_PROPERTY(bool mine READ mine CONSTANT)
    /// A day pill comes first: the first message with a time, or the first of a new day.
    Q_PROPERTY(bool showDay READ showDay CONSTANT)
    /// The message ends a run of one side's messages on one day.
    Q_PROPERTY(bool tail READ tail CONSTANT)
    /// The message's day ("2024-3-5"), "" without a time.
    Q_PROPERTY(QString dayKey READ dayKey CONSTANT)
public:
    /// Shared, not copied: the list model copies rows as it places them, and a message is
    /// far larger than the rest of its row.
    std::shared_ptr<const ChatMessage> m_message;
    bool m_mine = false;
    bool m_showDay = false;
    bool m_tail = false;
    QString m_dayKey;

    const ChatMessage &message() const;
    bool mine() const { return m_mine; }
    bool showDay() const { return m_showDay; }
    bool tail() const { return m_tail; }
    const QString &dayKey() const { return m_dayKey; }

    /// Everything a bubble shows is equal.
    bool operator==(const ChatRow &other) const;
};

/// Whether the message is the user's: a message still being sent (a negative id) always is;
/// otherwise its sender is `me`, without letter case.
bool isMine(const ChatMessage &message, const QString &me);

/// The rows of `messages` in order, each with its side, day pill and tail worked out from
/// its neighbours. Nearly every message shares its day with the one before, so each day's
/// key is made once and shared.
QList<ChatRow> chatRows(const QList<ChatMessage> &messages, const QString &me);

/// The same message as the service gave it (every field compared).
bool sameMessage(const ChatMessage &a, const ChatMessage &b);

} // namespace sovra

Q_DECLARE_METATYPE(sovra::ChatRow)
