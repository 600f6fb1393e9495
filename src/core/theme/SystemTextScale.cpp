/*
 * Follows the system text scale and reports each change through SystemTextScale's changed signal.
 * setScale is the single entry point for both platform classes: it turns anything but a finite
 * positive number into 1 and ignores a value equal to the current one. On Windows the setting is
 * read at construction and read again whenever its watched key signals. Elsewhere the portal is
 * subscribed to first and then asked once, asynchronously, and a change heard before the answer
 * arrives wins over that answer.
 */
#include "SystemTextScale.h"

#include <QtNumeric>

#ifdef Q_OS_WIN
#include "core/platform/windows/WinTextScale.h"

#include <QWinEventNotifier>
#else
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#endif

namespace sovra {

void SystemTextScale::setScale(double scale)
{
    // NaN fails scale > 0 and infinity fails qIsFinite, so -2, 0, NaN and infinity all become 1.
    if (!(scale > 0) || !qIsFinite(scale))
        scale = 1.0;
    if (qFuzzyCompare(scale, m_scale))
        return;
    m_scale = scale;
    emit changed();
}

namespace {

#ifdef Q_OS_WIN

/// The Win32 setting, read again whenever its key changes.
class WindowsTextScale final : public SystemTextScale {
public:
    WindowsTextScale()
    {
        setScale(m_setting.read());
        // Without a watch no notifier is made, and the first value read stays.
        if (!m_setting.watch())
            return; // never set on this machine
        m_notifier = new QWinEventNotifier(m_setting.changed(), this);
        connect(m_notifier, &QWinEventNotifier::activated, this, [this] {
            // Watched again before the read, so that no change between the two is missed.
            m_setting.watch();
            setScale(m_setting.read());
        });
    }

private:
    win::TextScaleSetting m_setting;
    QWinEventNotifier *m_notifier = nullptr;
};

#else

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kNamespace = QStringLiteral("org.gnome.desktop.interface");
const QString kKey = QStringLiteral("text-scaling-factor");

/// A setting's value: older portals wrap it in a second variant.
double scaleOf(QVariant value)
{
    // Unwraps any depth of nested QDBusVariant. Anything but a double, including an integer 2,
    // reads as 1.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value.userType() == QMetaType::Double ? value.toDouble() : 1.0;
}

class PortalTextScale final : public SystemTextScale {
    Q_OBJECT
public:
    explicit PortalTextScale(const QDBusConnection &bus) : m_bus(bus)
    {
        // The slot's types are looked up by name: the variant's must be known by then.
        qRegisterMetaType<QDBusVariant>();
        // The subscription is made before the Read is sent, so a change made while the reply is in
        // flight is still caught.
        m_bus.connect(kPortal, kPortalPath, kSettings, QStringLiteral("SettingChanged"), this,
                      SLOT(onSettingChanged(QString, QString, QDBusVariant)));
        QDBusMessage read = QDBusMessage::createMethodCall(kPortal, kPortalPath, kSettings, QStringLiteral("Read"));
        read << kNamespace << kKey;
        auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(read), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
            // Freed on a later pass of the event loop, after this handler returns.
            call->deleteLater();
            const QDBusMessage reply = call->reply();
            // A change heard meanwhile is newer than this answer.
            if (m_heard || reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
                return;
            setScale(scaleOf(reply.arguments().constFirst()));
        });
    }

private slots:
    void onSettingChanged(const QString &ns, const QString &key, const QDBusVariant &value)
    {
        // The portal reports every setting; only this one key matters.
        if (ns != kNamespace || key != kKey)
            return;
        m_heard = true;
        setScale(scaleOf(value.variant()));
    }

private:
    QDBusConnection m_bus;
    bool m_heard = false;
};

#endif

} // namespace

#ifndef Q_OS_WIN
std::unique_ptr<SystemTextScale> makePortalTextScale(const QDBusConnection &bus)
{
    return std::make_unique<PortalTextScale>(bus);
}
#endif

std::unique_ptr<SystemTextScale> makePlatformTextScale()
{
#ifdef Q_OS_WIN
    return std::make_unique<WindowsTextScale>();
#else
    return makePortalTextScale(QDBusConnection::sessionBus());
#endif
}

} // namespace sovra

#include "SystemTextScale.moc"
