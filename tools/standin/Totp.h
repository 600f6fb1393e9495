// Time-based one-time codes (RFC 6238: HMAC-SHA1, 30-second steps, 6 digits) and base32.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace sovra::standin::totp {

QByteArray base32Decode(const QString &text); // ignores blanks and padding; empty when invalid
QString base32Encode(const QByteArray &bytes);
QString code(const QString &base32Secret, qint64 unixSeconds);
// True when the code matches the step of the time or one step either side.
bool verify(const QString &base32Secret, const QString &code,
            qint64 unixSeconds = QDateTime::currentSecsSinceEpoch());

} // namespace sovra::standin::totp
