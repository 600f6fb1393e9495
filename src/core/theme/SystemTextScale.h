// The system's text scale, where the system has one: on Windows the accessibility text
// size (through the Win32 layer), on Linux the desktop's text scaling factor as the
// settings portal gives it. Both are followed while the client runs.
#pragma once

#include <QObject>

#include <memory>

class QDBusConnection;

namespace sovra {

class SystemTextScale : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    /// The scale the system asks for; 1 where it asks for none.
    double scale() const { return m_scale; }

signals:
    void changed();

protected:
    /// Takes a new value; one that is not a positive number is 1.
    void setScale(double scale);

private:
    double m_scale = 1.0;
};

/// The platform's: the Windows setting, the portal's elsewhere.
std::unique_ptr<SystemTextScale> makePlatformTextScale();

#ifndef Q_OS_WIN
/// The "text-scaling-factor" of the GNOME desktop's interface settings as the settings
/// portal on `bus` gives it: asked for once (it answers later; 1 until then, and where the
/// portal or the setting is missing) and followed through the portal's SettingChanged.
std::unique_ptr<SystemTextScale> makePortalTextScale(const QDBusConnection &bus);
#endif

} // namespace sovra
