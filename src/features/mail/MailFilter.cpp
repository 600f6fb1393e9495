/*
 * Maps each message-list filter to the query value sent for it and to its shown name through the
 * given l.
 */
#include "MailFilter.h"

#include "L.h"

namespace sovra {

QString mailFilterQuery(MailFilter filter)
{
    switch (filter) {
    case MailFilter::All: return {};
    case MailFilter::Unread: return QStringLiteral("unread");
    case MailFilter::Starred: return QStringLiteral("starred");
    case MailFilter::Attachments: return QStringLiteral("attachments");
    }
    // Reached only with a value outside the enum's four, such as one cast from an integer; it
    // yields an empty text, as All does.
    return {};
}

QString mailFilterLabel(MailFilter filter, const L &l)
{
    switch (filter) {
    case MailFilter::All: return l.filterAll();
    case MailFilter::Unread: return l.filterUnread();
    case MailFilter::Starred: return l.filterStarred();
    case MailFilter::Attachments: return l.filterAttachments();
    }
    return {};
}

} // namespace sovra
