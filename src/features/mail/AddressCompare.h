// Whether two addresses, or two lists of them, show the same: the same address and the
// same name. View models use it to tell a changed group from an unchanged one.
#pragma once

#include "core/api/models/MailRecords.h"

#include <QList>

#include <algorithm>
#include <optional>

namespace sovra {

inline bool sameAddress(const MailAddress &a, const MailAddress &b)
{
    return a.email() == b.email() && a.name() == b.name();
}

inline bool sameAddress(const std::optional<MailAddress> &a, const std::optional<MailAddress> &b)
{
    if (!a || !b)
        return !a && !b;
    return sameAddress(*a, *b);
}

inline bool sameAddresses(const QList<MailAddress> &a, const QList<MailAddress> &b)
{
    return a.size() == b.size()
           && std::equal(a.begin(), a.end(), b.begin(),
                         [](const MailAddress &x, const MailAddress &y) { return sameAddress(x, y); });
}

} // namespace sovra
