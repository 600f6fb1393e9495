/*
 * Handles base32 text for shared secrets and six-digit time-based codes. code decodes the secret,
 * hashes the big-endian 30-second step counter with HMAC-SHA1 and truncates the digest to six
 * digits. verify compares a typed code against the current step and the steps on either side. No
 * state is kept beyond the alphabet table.
 */
#include "Totp.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

namespace sovra::standin::totp {

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
}

QByteArray base32Decode(const QString &text)
{
    QByteArray out;
    // Bits enter buffer five at a time and leave eight at a time. Stale high bits are masked off
    // by the 0xff, and fewer than eight leftover bits at the end are dropped.
    quint32 buffer = 0;
    int bits = 0;
    for (QChar ch : text) {
        if (ch.isSpace() || ch == u'=' || ch == u'-')
            continue;
        const char c = char(ch.toUpper().toLatin1());
        const char *pos = strchr(kAlphabet, c);
        // A character outside Latin-1 becomes 0, which strchr would match at the string's
        // terminator, hence the extra test.
        if (!pos || c == 0)
            return {};
        buffer = (buffer << 5) | quint32(pos - kAlphabet);
        bits += 5;
        if (bits >= 8) {
            bits -= 8;
            out.append(char((buffer >> bits) & 0xff));
        }
    }
    return out;
}

QString base32Encode(const QByteArray &bytes)
{
    QString out;
    quint32 buffer = 0;
    int bits = 0;
    for (char byte : bytes) {
        buffer = (buffer << 8) | quint8(byte);
        bits += 8;
        while (bits >= 5) {
            bits -= 5;
            out.append(QLatin1Char(kAlphabet[(buffer >> bits) & 0x1f]));
        }
    }
    // A tail of 1 to 4 bits is left-aligned into one last character with no '=' padding. One byte
    // therefore gives two characters.
    if (bits > 0)
        out.append(QLatin1Char(kAlphabet[(buffer << (5 - bits)) & 0x1f]));
    return out;
}

QString code(const QString &base32Secret, qint64 unixSeconds)
{
    const QByteArray key = base32Decode(base32Secret);
    if (key.isEmpty())
        return {};
    const quint64 step = quint64(unixSeconds / 30);
    QByteArray counter(8, '\0');
    for (int i = 7; i >= 0; --i)
        counter[i] = char((step >> (8 * (7 - i))) & 0xff);
    const QByteArray mac =
        QMessageAuthenticationCode::hash(counter, key, QCryptographicHash::Sha1);
    // The offset is 0 to 15, so offset+3 stays inside the 20-byte SHA-1 digest. Masking the first
    // byte with 0x7f keeps a 31-bit value.
    const int offset = mac.at(mac.size() - 1) & 0x0f;
    const quint32 binary = (quint32(quint8(mac.at(offset)) & 0x7f) << 24)
        | (quint32(quint8(mac.at(offset + 1))) << 16) | (quint32(quint8(mac.at(offset + 2))) << 8)
        | quint32(quint8(mac.at(offset + 3)));
    return QStringLiteral("%1").arg(binary % 1000000, 6, 10, QLatin1Char('0'));
}

bool verify(const QString &base32Secret, const QString &given, qint64 unixSeconds)
{
    QString digits = given;
    digits.remove(u' ');
    if (digits.size() != 6)
        return false;
    // At 59 seconds this tries step 1, then step 0 (29 s) and step 2 (89 s).
    for (int delta : {0, -30, 30}) {
        if (code(base32Secret, unixSeconds + delta) == digits)
            return true;
    }
    return false;
}

} // namespace sovra::standin::totp
