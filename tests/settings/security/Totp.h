// A six-digit code of a base32 key, computed with liboath, apart from the stand-in's own.
#pragma once

#include <QString>

#include <ctime>

namespace securitytest {

/// The key's bytes; empty when it is not base32.
QByteArray base32Bytes(const QString &key);
/// The code of `key` at `at` (seconds since the epoch); "" when the key is unreadable.
QString totpAt(const QString &key, std::time_t at);

} // namespace securitytest
