#include "NewMailbox.h"

namespace sovra {

// Stub: replaced by its owner.
QString suggestLocalPart(const QString &) { return {}; }
QString generateMailboxPassword(const BoundedSource &) { return QStringLiteral("Stub-password-1"); }

} // namespace sovra
