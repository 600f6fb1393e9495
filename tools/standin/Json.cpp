#include "Json.h"

#include "StandinServer.h"

namespace sovra::standin::json {

QJsonValue time(const QDateTime &t)
{
    if (!t.isValid())
        return QJsonValue::Null;
    // Converting to UTC before formatting makes ISODate end in Z, so a time given with an offset
    // is written as the same instant in UTC.
    return t.toUTC().toString(Qt::ISODate);
}

QDateTime parseTime(const QString &text)
{
    // The millisecond form is tried first. When it gives an invalid time, the plain ISODate form
    // is tried on the same trimmed text, and an invalid result is returned as it is.
    QDateTime t = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!t.isValid())
        t = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    return t;
}

QJsonValue textOrNull(const QString &s)
{
    return s.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(s);
}

QJsonObject address(const Address &a)
{
    return QJsonObject{{QStringLiteral("name"), textOrNull(a.name)},
                       {QStringLiteral("email"), a.email}};
}

QJsonArray addresses(const QList<Address> &list)
{
    QJsonArray out;
    for (const Address &a : list)
        out.append(address(a));
    return out;
}

QJsonObject person(const Person &p)
{
    return QJsonObject{{QStringLiteral("id"), p.id},
                       {QStringLiteral("domain"), p.domain},
                       {QStringLiteral("email"), p.email},
                       {QStringLiteral("name"), textOrNull(p.name)},
                       {QStringLiteral("position"), textOrNull(p.position)},
                       {QStringLiteral("phone"), textOrNull(p.phone)}};
}

QJsonObject domain(const Domain &d)
{
    return QJsonObject{
        {QStringLiteral("domain"), d.domain},
        {QStringLiteral("plan"), textOrNull(d.plan)},
        {QStringLiteral("is_entitled"), d.entitled},
        {QStringLiteral("entitled_until"), time(d.entitledUntil)},
        {QStringLiteral("corvana_status"), textOrNull(d.corvanaStatus)},
        {QStringLiteral("corvana_service_id"),
         d.serviceId > 0 ? QJsonValue(d.serviceId) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("email_limit"),
         d.emailLimit > 0 ? QJsonValue(d.emailLimit) : QJsonValue(QJsonValue::Null)},
    };
}

QJsonArray domains(const QList<Domain> &list)
{
    QJsonArray out;
    for (const Domain &d : list)
        out.append(domain(d));
    return out;
}

QString origin(const ReceivedRequest &request)
{
    QByteArray host = request.header("Host");
    if (host.isEmpty())
        host = "127.0.0.1";
    // Without a Host header the loopback address is used. The header bytes are read as Latin-1 and
    // kept whole, so a port after the host stays attached.
    return QStringLiteral("http://") + QString::fromLatin1(host);
}

} // namespace sovra::standin::json
