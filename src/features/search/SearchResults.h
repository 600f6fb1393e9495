// One row of the search results as the list shows it: the message, its short date in the
// interface language, whether it is shown as outgoing mail (recipients, not sender), and
// the reference that opening the row hands on (no list: the opener decides which list the
// message belongs to).
#pragma once

#include "core/api/models/MailRecords.h"
#include "features/mail/MessageRef.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

namespace sovra {

class L;

class SearchHit {
    Q_GADGET
    Q_PROPERTY(sovra::MessageSummary message READ message CONSTANT)
    Q_PROPERTY(QString dateText READ dateText CONSTANT)
    Q_PROPERTY(bool outgoing READ outgoing CONSTANT)
    Q_PROPERTY(sovra::MessageRef ref READ ref CONSTANT)
public:
    SearchHit() = default;
    SearchHit(MessageSummary message, QString dateText);

    const MessageSummary &message() const { return m_message; }
    const QString &dateText() const { return m_dateText; }
    /// Found in the sent or drafts folder.
    bool outgoing() const { return m_outgoing; }
    QString key() const { return m_message.key(); }
    MessageRef ref() const { return MessageRef{m_message.uid(), m_message.folderId(), {}}; }

    /// Same message shown the same way: what the list compares to know which rows changed.
    bool operator==(const SearchHit &other) const;

private:
    MessageSummary m_message;
    QString m_dateText;
    bool m_outgoing = false;
};

/// The rows of `messages` dated as `formatListDate` words them in `l`'s language at `now`.
QList<SearchHit> searchHits(const QList<MessageSummary> &messages, const L &l,
                            const QDateTime &now = QDateTime::currentDateTime());

} // namespace sovra

Q_DECLARE_METATYPE(sovra::SearchHit)
