#include "Totp.h"

#include <liboath/oath.h>

#include <cstdlib>

namespace securitytest {

QByteArray base32Bytes(const QString &key)
{
    // A function-local static runs oath_init once, on the first call.
    static const int ready = oath_init();
    (void)ready;
    const QByteArray text = key.toLatin1();
    char *out = nullptr;
    size_t length = 0;
    if (oath_base32_decode(text.constData(), size_t(text.size()), &out, &length) != OATH_OK)
        return {};
    QByteArray bytes(out, qsizetype(length));
    // The library allocates the decoded buffer; it is copied, then freed with free.
    std::free(out);
    return bytes;
}

QString totpAt(const QString &key, std::time_t at)
{
    const QByteArray secret = base32Bytes(key);
    if (secret.isEmpty())
        return {};
    // Six digits plus the terminating null.
    char code[7] = {};
    if (oath_totp_generate(secret.constData(), size_t(secret.size()), at, OATH_TOTP_DEFAULT_TIME_STEP_SIZE,
                           OATH_TOTP_DEFAULT_START_TIME, 6, code) != OATH_OK)
        return {};
    return QString::fromLatin1(code);
}

} // namespace securitytest
