/*
 * Builds a thread's rows in two passes: the first gives each row a shared copy of its message, its
 * side and its day key, reusing one key string while messages share a day; the second works out
 * each day pill and tail from the neighbours. Row equality checks the fields a bubble shows and
 * compares messages field by field only when two rows hold different message pointers.
 */
#include "ChatRows.h"

#include "core/i18n/DateFormat.h"

namespace sovra {

bool sameMessage(const ChatMessage &a, const ChatMessage &b)
{
    const ChatMessage::Fields &x = a.fields();
    const ChatMessage::Fields &y = b.fields();
    return x.id == y.id && x.sendState == y.sendState && x.isRead == y.isRead && x.createdAt == y.createdAt
           && x.body == y.body && x.from == y.from && x.to == y.to && x.kind == y.kind && x.durationMs == y.durationMs
           && x.audioUrl == y.audioUrl && x.localPath == y.localPath;
}

const ChatMessage &ChatRow::message() const
{
    // A row without a message answers with this empty one, so callers always get a reference.
    static const ChatMessage none;
    return m_message ? *m_message : none;
}

bool ChatRow::operator==(const ChatRow &other) const
{
    // Rows holding the same shared message skip the field comparison; rows built from separate
    // copies of one message still compare equal through sameMessage.
    return m_mine == other.m_mine && m_showDay == other.m_showDay && m_tail == other.m_tail
           && m_dayKey == other.m_dayKey
           && (m_message == other.m_message || sameMessage(message(), other.message()));
}

bool isMine(const ChatMessage &message, const QString &me)
{
    if (message.id() < 0)
        return true;
    return message.from().compare(me, Qt::CaseInsensitive) == 0;
}

QList<ChatRow> chatRows(const QList<ChatMessage> &messages, const QString &me)
{
    QList<ChatRow> rows;
    rows.reserve(messages.size());
    QDate lastDay;
    QString lastKey;
    for (const ChatMessage &m : messages) {
        ChatRow row;
        row.m_message = std::make_shared<const ChatMessage>(m);
        row.m_mine = isMine(m, me);
        if (m.createdAt()) {
            const QDate day = localDay(*m.createdAt());
            // The empty key forces a key for the first dated message, whatever its day compares to
            // the default lastDay.
            if (day != lastDay || lastKey.isEmpty()) {
                lastDay = day;
                lastKey = dayKey(day);
            }
            row.m_dayKey = lastKey;
        }
        rows.append(std::move(row));
    }
    ChatRow *data = rows.data();
    const qsizetype n = rows.size();
    // The day of the last message with a time: a message without one gets no pill and
    // starts no new day for the messages after it.
    const QString *shownDay = nullptr;
    for (qsizetype i = 0; i < n; ++i) {
        ChatRow &row = data[i];
        if (!row.m_dayKey.isEmpty()) {
            // shownDay points into the rows' storage, which nothing resizes during this loop; for
            // messages dated the 5th, undated, then the 5th again, the third gets no pill.
            row.m_showDay = !shownDay || *shownDay != row.m_dayKey;
            shownDay = &row.m_dayKey;
        }
        // A run ends at the last row, at a change of side, or at a change of day key, an undated
        // next row's empty key included.
        row.m_tail = i == n - 1 || data[i + 1].m_mine != row.m_mine || data[i + 1].m_dayKey != row.m_dayKey;
    }
    return rows;
}

} // namespace sovra
