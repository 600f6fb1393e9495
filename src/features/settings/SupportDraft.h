// The message a manager drafts to the support address from the account deletion page,
// asking for the hosting account to be closed too. Always in Azerbaijani, whatever the
// interface language: support reads it.
#pragma once

#include <QString>

namespace sovra {

/// "mailto:<support>?subject=…&body=…", subject and body encoded as URI components; the
/// body names the account when its address is known.
QString supportDraftUrl(const QString &supportAddress, const QString &accountAddress);

} // namespace sovra
