// The filters of a message list and the query text each sends to the mail service.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace sovra {

class L;

namespace MailFilters {
Q_NAMESPACE
QML_NAMED_ELEMENT(MailFilter)

/// A message list's filter; QML names them `MailFilter.All`, `MailFilter.Unread`, ….
enum class Filter { All, Unread, Starred, Attachments };
Q_ENUM_NS(Filter)

} // namespace MailFilters

using MailFilter = MailFilters::Filter;

/// Every filter, in the order the filter sheet lists them.
inline const QList<MailFilter> &allMailFilters()
{
    static const QList<MailFilter> filters{MailFilter::All, MailFilter::Unread, MailFilter::Starred,
                                           MailFilter::Attachments};
    return filters;
}

/// What GET "/messages" receives as "filter": "" (no parameter, the whole folder) for
/// `All`, else "unread", "starred" or "attachments".
QString mailFilterQuery(MailFilter filter);
/// The filter's name in the interface language.
QString mailFilterLabel(MailFilter filter, const L &l);

} // namespace sovra
