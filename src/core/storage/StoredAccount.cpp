/*
 * Turns one stored account to and from JSON and writes the account list as JSON text. parse reads
 * one list element and accepts only objects that have a non-empty address and token. toJsonText
 * builds the text by hand so that the keys keep a fixed order, and accountsJsonText joins these
 * texts into an array. label and the debug operator show an account without its token.
 */
#include "StoredAccount.h"

#include "core/api/models/FormatError.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace sovra {

namespace {

/// A text member: none when missing or null; another kind of value is a format error.
std::optional<QString> strictText(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    // Any value that is neither text, null nor missing throws, and the caller drops the whole
    // list.
    if (!v.isString())
        throw FormatError(std::string("stored account: \"") + key + "\" is not text");
    return v.toString();
}

/// A JSON string literal, quotes included.
QString jsonString(const QString &text)
{
    // Wrapping the text in a one-element array and cutting off the brackets gives the quoted,
    // escaped literal. For example, a"b becomes "a\"b" with its quotes.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace

std::optional<StoredAccount> StoredAccount::parse(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    // Only the address is trimmed; the token is kept exactly as stored.
    const QString email = strictText(o, "email").value_or(QString()).trimmed();
    const QString token = strictText(o, "token").value_or(QString());
    if (email.isEmpty() || token.isEmpty())
        return std::nullopt;
    // The name is parsed only after both required fields passed, so a bad name throws only for an
    // otherwise valid entry.
    std::optional<QString> name = strictText(o, "name");
    // Only a literal true sets the flag; a missing value or any other value leaves it false.
    const bool managerView = o.value(QLatin1String("manager_view")) == QJsonValue(true);
    return StoredAccount(email, token, std::move(name), managerView);
}

QJsonObject StoredAccount::toJson() const
{
    QJsonObject o;
    o.insert(QLatin1String("email"), m_email);
    o.insert(QLatin1String("token"), m_token);
    o.insert(QLatin1String("name"), m_name ? QJsonValue(*m_name) : QJsonValue(QJsonValue::Null));
    if (m_managerView)
        o.insert(QLatin1String("manager_view"), true);
    return o;
}

QString StoredAccount::toJsonText() const
{
    // Built by hand rather than through toJson, whose QJsonObject would order the keys
    // alphabetically.
    QString text = QStringLiteral("{\"email\":") + jsonString(m_email) + QStringLiteral(",\"token\":") + jsonString(m_token)
        + QStringLiteral(",\"name\":") + (m_name ? jsonString(*m_name) : QStringLiteral("null"));
    if (m_managerView)
        text += QStringLiteral(",\"manager_view\":true");
    return text + QLatin1Char('}');
}

StoredAccount StoredAccount::copyWith(std::optional<QString> name) const
{
    StoredAccount copy = *this;
    copy.m_name = std::move(name);
    return copy;
}

QString StoredAccount::label() const
{
    if (m_name) {
        // A name that is only whitespace falls back to the address.
        const QString trimmed = m_name->trimmed();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return m_email;
}

QString accountsJsonText(const QList<StoredAccount> &accounts)
{
    QString text = QStringLiteral("[");
    // Entries are joined with commas in list order. An empty list gives "[]".
    for (qsizetype i = 0; i < accounts.size(); ++i) {
        if (i)
            text += QLatin1Char(',');
        text += accounts[i].toJsonText();
    }
    return text + QLatin1Char(']');
}

QDebug operator<<(QDebug dbg, const StoredAccount &account)
{
    QDebugStateSaver saver(dbg);
    dbg.noquote().nospace() << account.toString();
    return dbg;
}

} // namespace sovra
