#include "MailFilter.h"

#include "L.h"

namespace sovra {

QString mailFilterQuery(MailFilter filter)
{
    switch (filter) {
    case MailFilter::all: return {};
    case MailFilter::unread: return QStringLiteral("unread");
    case MailFilter::starred: return QStringLiteral("starred");
    case MailFilter::attachments: return QStringLiteral("attachments");
    }
    return {};
}

QString mailFilterLabel(MailFilter filter, const L &l)
{
    switch (filter) {
    case MailFilter::all: return l.filterAll();
    case MailFilter::unread: return l.filterUnread();
    case MailFilter::starred: return l.filterStarred();
    case MailFilter::attachments: return l.filterAttachments();
    }
    return {};
}

} // namespace sovra
