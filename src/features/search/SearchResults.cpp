/*
 * Builds and compares result rows. searchHits pairs each message with its date worded by
 * formatListDate, and the constructor marks a row outgoing from its folder name. operator==
 * compares each shown field plus identity, so the keyed list can tell changed rows from unchanged
 * ones.
 */
#include "SearchResults.h"
#include "features/mail/AddressCompare.h"

#include "core/i18n/DateFormat.h"

namespace sovra {

namespace {



// Order matters: the same attachments in another order compare unequal. Only id and name are
// compared.
bool sameAttachments(const QList<Attachment> &a, const QList<Attachment> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].id() != b[i].id() || a[i].name() != b[i].name())
            return false;
    return true;
}

} // namespace

SearchHit::SearchHit(MessageSummary message, QString dateText)
    : m_message(std::move(message)), m_dateText(std::move(dateText))
{
    // Case-insensitive, so "Sent" and "DRAFTS" both mark a row outgoing.
    const QString folder = m_message.folder().toLower();
    m_outgoing = folder == QLatin1String("sent") || folder == QLatin1String("drafts");
}

bool SearchHit::operator==(const SearchHit &other) const
{
    const MessageSummary &a = m_message;
    const MessageSummary &b = other.m_message;
    // dateText takes part, so a re-dated row, such as after a language change, compares unequal
    // and is updated.
    return m_dateText == other.m_dateText && m_outgoing == other.m_outgoing && a.uid() == b.uid()
        && a.folderId() == b.folderId() && a.folder() == b.folder() && a.subject() == b.subject()
        && a.snippet() == b.snippet() && a.date() == b.date() && a.isUnread() == b.isUnread()
        && a.isStarred() == b.isStarred() && a.isAnswered() == b.isAnswered() && a.isDraft() == b.isDraft()
        && a.hasAttachments() == b.hasAttachments() && a.attachmentCount() == b.attachmentCount()
        && a.threadCount() == b.threadCount() && sameAddress(a.from(), b.from()) && sameAddresses(a.to(), b.to())
        && sameAttachments(a.attachments(), b.attachments());
}

QList<SearchHit> searchHits(const QList<MessageSummary> &messages, const L &l, const QDateTime &now)
{
    QList<SearchHit> out;
    out.reserve(messages.size());
    for (const MessageSummary &m : messages)
        out.append(SearchHit(m, formatListDate(m.date(), l, now)));
    return out;
}

} // namespace sovra
