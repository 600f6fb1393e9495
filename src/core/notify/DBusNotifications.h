// Desktop notifications over the session bus: the freedesktop notification service
// ("org.freedesktop.Notifications" at "/org/freedesktop/Notifications"). Every toast
// carries a default action, so that a click comes back as the service's ActionInvoked
// signal; the service's own notification ids are mapped back to our payloads.
#pragma once

#ifndef _WIN32

#include "core/notify/NotificationPlugin.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <QList>
#include <QString>

namespace sovra {

class DBusNotifications final : public NotificationPlugin {
    Q_OBJECT
public:
    static inline const QString service = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString path = QStringLiteral("/org/freedesktop/Notifications");
    static inline const QString interface = QStringLiteral("org.freedesktop.Notifications");
    /// The themed sound of new mail (the freedesktop sound naming).
    static inline const QString mailSoundName = QStringLiteral("message-new-email");
    /// How many tappable toasts are remembered at most (the service forgets them sooner).
    static constexpr int maxRemembered = 64;

    explicit DBusNotifications(QDBusConnection bus = QDBusConnection::sessionBus());

    QCoro::Task<void> initialise(QString appName, QString appId, QString activator) override;
    QCoro::Task<std::optional<bool>> requestPermission() override;
    QCoro::Task<void> show(Toast toast) override;

private slots:
    void onActionInvoked(uint id, const QString &actionKey, const QDBusMessage &message);
    void onClosed(uint id, uint reason, const QDBusMessage &message);
    void onActivationToken(uint id, const QString &token, const QDBusMessage &message);

private:
    /// Whether the service reads the body as markup (then plain text must be escaped).
    QCoro::Task<bool> bodyIsMarkup();
    void remember(uint serviceId, const QString &payload);

    QDBusConnection m_bus;
    QString m_appName;
    QString m_appId;
    bool m_connected = false;
    std::optional<bool> m_markup;
    /// The unique bus name that answered our last Notify: signals from anyone else are not
    /// about our toasts.
    QString m_owner;
    QHash<uint, QString> m_payloads;
    /// The activation token that came with a click, until the click itself arrives.
    QHash<uint, QString> m_tokens;
    QList<uint> m_order;
};

} // namespace sovra

#endif
