// The rows of the session list on the security page, worked out from the service's session
// objects: the device's glyph, the title, the second line ("This device", the address and
// how long ago it was used) and whether the row offers to close the session.
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QSet>
#include <QString>

namespace sovra {

class L;

/// The glyph of a device: a phone, a tablet or a computer.
enum class SessionDevice { Phone, Tablet, Computer };

/// The device a session's device text names: "iphone", "android" or "mobil" anywhere (any
/// letter case) is a phone, then "ipad" or "tablet" a tablet; anything else a computer.
SessionDevice sessionDeviceIcon(const QString &device);
/// The icon font's name of that glyph.
QString sessionDeviceGlyph(SessionDevice device);

/// How long ago `time` (ISO 8601; without a zone it is local time) was, seen from `now`:
/// under a minute (or in the future) "just now", then whole minutes under an hour, whole
/// hours under a day, then whole days. An unreadable time gives "".
QString sessionAgo(const QString &time, const QDateTime &now, const L &l);

/// The text form of a JSON value as the service's ids use it ("" for null and undefined).
QString sessionIdText(const QJsonValue &value);

class SessionRow {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString detail MEMBER detail CONSTANT)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(bool current MEMBER current CONSTANT)
    /// Its close request is on its way: the row's button is disabled.
    Q_PROPERTY(bool busy MEMBER busy CONSTANT)
public:
    QString id;
    QString title;
    QString detail;
    QString icon;
    bool current = false;
    bool busy = false;
    bool operator==(const SessionRow &) const = default;
};

/// The rows of `sessions` in the service's order; `closing` names the sessions whose close
/// request runs.
QList<SessionRow> sessionRows(const QList<QJsonObject> &sessions, const QDateTime &now, const L &l,
                              const QSet<QString> &closing = {});

} // namespace sovra

Q_DECLARE_METATYPE(sovra::SessionRow)
