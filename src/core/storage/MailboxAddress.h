// One rule for when two addresses name the same mailbox: letters compare without case,
// as protected storage and the mail service do; nothing else is changed.
#pragma once

#include <QString>

namespace sovra {

inline bool sameMailbox(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

/// A text that is equal for two addresses exactly when sameMailbox holds (list keys).
inline QString mailboxKey(const QString &address) { return address.toCaseFolded(); }

} // namespace sovra
