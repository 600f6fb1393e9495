#include "SupportDraft.h"

#include <QUrl>

namespace sovra {

namespace {

/// As a URI component: everything but letters, digits and -_.!~*'() is percent-encoded
/// (UTF-8).
QString component(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!*'()")));
}

} // namespace

QString supportDraftUrl(const QString &supportAddress, const QString &accountAddress)
{
    const QString subject = QStringLiteral("Corvana hesabının silinməsi");
    QString body = QStringLiteral("Salam! Sovra hesabımı tətbiqdə sildim. Corvana hesabımın da bağlanmasını xahiş edirəm.");
    if (!accountAddress.isEmpty())
        body += QStringLiteral("\n\nHesab: ") + accountAddress;
    // The address is a setting of the build; encoded all the same, so that no character of it
    // can start the query.
    const QString to = QString::fromLatin1(QUrl::toPercentEncoding(supportAddress, QByteArrayLiteral("@+")));
    return QStringLiteral("mailto:") + to + QStringLiteral("?subject=") + component(subject) + QStringLiteral("&body=")
           + component(body);
}

} // namespace sovra
