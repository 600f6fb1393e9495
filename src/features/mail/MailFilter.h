// The filters of a message list and the query text each sends to the mail service.
#pragma once

#include <QList>
#include <QString>

namespace sovra {

class L;

enum class MailFilter { all, unread, starred, attachments };

/// Every filter, in the order the filter sheet lists them.
inline const QList<MailFilter> &allMailFilters()
{
    static const QList<MailFilter> filters{MailFilter::all, MailFilter::unread, MailFilter::starred,
                                           MailFilter::attachments};
    return filters;
}

/// What GET "/messages" receives as "filter": "" (no parameter, the whole folder) for
/// `all`, else "unread", "starred" or "attachments".
QString mailFilterQuery(MailFilter filter);
/// The filter's name in the interface language.
QString mailFilterLabel(MailFilter filter, const L &l);

} // namespace sovra
