/*
 * Turns the service's session JSON objects into SessionRow values for the list. sessionRows reads
 * each object's id, device, name, ip, is_current and last_used_at, and passes each scalar through
 * sessionIdText, so strings, numbers and booleans all become text. sessionDeviceIcon and
 * sessionDeviceGlyph map the device text to an icon name, and sessionAgo turns the last-use time
 * into a relative phrase in L's language. The closing set marks the rows whose close request is
 * running.
 */
#include "SessionRows.h"

#include "L.h"

namespace sovra {

SessionDevice sessionDeviceIcon(const QString &device)
{
    const QString d = device.toLower();
    // Phones are checked first, so "Android tablet" counts as a phone.
    if (d.contains(u"iphone") || d.contains(u"android") || d.contains(u"mobil"))
        return SessionDevice::Phone;
    if (d.contains(u"ipad") || d.contains(u"tablet"))
        return SessionDevice::Tablet;
    return SessionDevice::Computer;
}

QString sessionDeviceGlyph(SessionDevice device)
{
    switch (device) {
    case SessionDevice::Phone:
        return QStringLiteral("smartphone");
    case SessionDevice::Tablet:
        return QStringLiteral("tablet");
    case SessionDevice::Computer:
        break;
    }
    // Computer ends here, and so does any value outside the enum.
    return QStringLiteral("computer");
}

QString sessionAgo(const QString &time, const QDateTime &now, const L &l)
{
    const QDateTime at = QDateTime::fromString(time.trimmed(), Qt::ISODateWithMs);
    if (!at.isValid())
        return {};
    // A time in the future gives a negative span, so minutes is below 1 and the text is "just
    // now".
    const qint64 elapsedMs = at.msecsTo(now);
    const qint64 minutes = elapsedMs / 60'000;
    if (minutes < 1)
        return l.secJustNow();
    if (minutes < 60)
        return l.secMinutesAgo(minutes);
    // Integer division truncates: 119 seconds is 1 minute, and 90 minutes is 1 hour.
    const qint64 hours = elapsedMs / 3'600'000;
    if (hours < 24)
        return l.secHoursAgo(hours);
    // For example, 50 hours gives 2 days.
    return l.secDaysAgo(elapsedMs / 86'400'000);
}

QString sessionIdText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // Whole numbers print without a fraction, so 42.0 gives "42" while 1.5 gives "1.5".
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        // Null, undefined, arrays and objects all give an empty text.
        return {};
    }
}

QList<SessionRow> sessionRows(const QList<QJsonObject> &sessions, const QDateTime &now, const L &l,
                              const QSet<QString> &closing)
{
    QList<SessionRow> rows;
    rows.reserve(sessions.size());
    for (const QJsonObject &s : sessions) {
        SessionRow row;
        row.id = sessionIdText(s.value(u"id"));
        const QJsonValue device = s.value(u"device");
        const QJsonValue name = s.value(u"name");
        // The icon comes only from the device text. A session with only a name matches nothing and
        // gets the computer glyph.
        row.icon = sessionDeviceGlyph(sessionDeviceIcon(device.isUndefined() ? QString() : sessionIdText(device)));
        // The title takes the device first, then the name. A device that is present but null still
        // wins and gives an empty title.
        if (!device.isUndefined())
            row.title = sessionIdText(device);
        else if (!name.isUndefined())
            row.title = sessionIdText(name);
        else
            row.title = l.secUnknownDevice();
        // Only the JSON boolean true marks the current session. The string "true" and the number 1
        // do not.
        row.current = s.value(u"is_current") == QJsonValue(true);
        QStringList parts;
        if (row.current)
            parts << l.secThisDevice();
        const QString ip = sessionIdText(s.value(u"ip"));
        if (!ip.isEmpty())
            parts << ip;
        const QJsonValue used = s.value(u"last_used_at");
        if (!used.isUndefined() && !used.isNull()) {
            const QString ago = sessionAgo(sessionIdText(used), now, l);
            if (!ago.isEmpty())
                parts << ago;
        }
        // Missing parts are skipped. With none left, the detail is empty and the row hides its
        // second line.
        row.detail = parts.join(QStringLiteral(" · "));
        // Busy is matched on the id's text form, so the closing set must hold ids as sessionIdText
        // writes them.
        row.busy = closing.contains(row.id);
        rows << row;
    }
    return rows;
}

} // namespace sovra
