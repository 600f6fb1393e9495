#ifndef _WIN32

#include "DBusNotifications.h"

#include <QDBusPendingCall>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>

#include <QCoroDBusPendingCall>

#include <chrono>

namespace sovra {

namespace {

/// A service that hangs must not hold a check up for the bus's default 25 s.
constexpr int kCallTimeoutMs = 10000;
/// Some services close a clicked notification before they report the click: a closed
/// toast's payload is forgotten only a little later.
constexpr auto kForgetAfterClose = std::chrono::seconds(5);

QString errorText(const QDBusMessage &reply)
{
    return reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
}

} // namespace

DBusNotifications::DBusNotifications(QDBusConnection bus) : m_bus(std::move(bus)) {}

QCoro::Task<void> DBusNotifications::initialise(QString appName, QString appId, QString)
{
    // The activator is for systems that start the application from a toast; the service
    // on the bus only talks to the running process.
    m_appName = appName;
    m_appId = appId;
    if (!m_bus.isConnected())
        throw NotificationError(QStringLiteral("no session bus: ") + m_bus.lastError().message());
    if (!m_connected) {
        // Any sender: the name's owner may change, and the slots check who sent it. An empty
        // service also keeps the bus from asking for the name's owner while we wait.
        const bool invoked = m_bus.connect(QString(), path, interface, QStringLiteral("ActionInvoked"), this,
                                           SLOT(onActionInvoked(uint, QString, QDBusMessage)));
        const bool closed = m_bus.connect(QString(), path, interface, QStringLiteral("NotificationClosed"), this,
                                          SLOT(onClosed(uint, uint, QDBusMessage)));
        // Services that know it send a token with the click, by which a Wayland compositor
        // lets the clicked application raise its window.
        const bool token = m_bus.connect(QString(), path, interface, QStringLiteral("ActivationToken"), this,
                                         SLOT(onActivationToken(uint, QString, QDBusMessage)));
        if (!invoked || !closed || !token)
            throw NotificationError(QStringLiteral("the notification signals could not be followed: ")
                                    + m_bus.lastError().message());
        m_connected = true;
    }
    co_return;
}

QCoro::Task<std::optional<bool>> DBusNotifications::requestPermission()
{
    // The notification service asks nobody's permission.
    co_return std::nullopt;
}

QCoro::Task<bool> DBusNotifications::bodyIsMarkup()
{
    if (m_markup) {
        const bool known = *m_markup;
        co_return known;
    }
    QPointer<DBusNotifications> self(this);
    QDBusMessage ask = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("GetCapabilities"));
    const QDBusPendingCall pending = m_bus.asyncCall(ask, kCallTimeoutMs);
    const QDBusMessage reply = co_await pending;
    if (reply.type() != QDBusMessage::ReplyMessage)
        co_return false; // Notify will tell what is wrong
    const bool markup = reply.arguments().value(0).toStringList().contains(QStringLiteral("body-markup"));
    if (self)
        m_markup = markup;
    co_return markup;
}

QCoro::Task<void> DBusNotifications::show(Toast toast)
{
    if (!m_connected)
        throw NotificationError(QStringLiteral("notifications were not initialised"));
    QPointer<DBusNotifications> self(this);
    const bool markup = co_await bodyIsMarkup();
    if (!self)
        co_return;

    QVariantMap hints;
    if (toast.sound == ToastSound::mail) {
        hints.insert(QStringLiteral("sound-name"), mailSoundName);
        hints.insert(QStringLiteral("category"), QStringLiteral("email.arrived"));
    }
    if (!m_appId.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), m_appId);
    // A subject such as "R&D <draft>" is text, not markup.
    const QString body = markup ? toast.body.toHtmlEscaped() : toast.body;
    // The "default" action is what a click on the notification invokes; services that
    // draw it as a button show its label.
    const QStringList actions{QStringLiteral("default"), m_appName};

    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    call << m_appName << uint(0) << QString() << toast.title << body << actions << hints << int(-1);
    const QDBusPendingCall pending = m_bus.asyncCall(call, kCallTimeoutMs);
    const QDBusMessage reply = co_await pending;
    if (reply.type() != QDBusMessage::ReplyMessage)
        throw NotificationError(errorText(reply));
    if (!self)
        co_return;
    m_owner = reply.service();
    if (!toast.payload.isEmpty())
        remember(reply.arguments().value(0).toUInt(), toast.payload);
}

void DBusNotifications::remember(uint serviceId, const QString &payload)
{
    if (!m_payloads.contains(serviceId))
        m_order.append(serviceId);
    m_payloads.insert(serviceId, payload);
    while (m_order.size() > maxRemembered) {
        const uint oldest = m_order.takeFirst();
        m_payloads.remove(oldest);
        m_tokens.remove(oldest);
    }
}

void DBusNotifications::onActionInvoked(uint id, const QString &actionKey, const QDBusMessage &message)
{
    if (actionKey != QLatin1String("default") || message.service() != m_owner)
        return;
    const auto it = m_payloads.constFind(id);
    if (it == m_payloads.constEnd())
        return; // another application's notification, or one we did not give a payload
    const QString payload = *it;
    // Qt's Wayland windows take the token from the environment when asked to activate.
    const QString token = m_tokens.take(id);
    if (!token.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
    emit tapped(payload);
}

void DBusNotifications::onActivationToken(uint id, const QString &token, const QDBusMessage &message)
{
    if (message.service() == m_owner && m_payloads.contains(id))
        m_tokens.insert(id, token);
}

void DBusNotifications::onClosed(uint id, uint, const QDBusMessage &message)
{
    if (message.service() != m_owner || !m_payloads.contains(id))
        return;
    QTimer::singleShot(kForgetAfterClose, this, [this, id] {
        m_tokens.remove(id);
        if (m_payloads.remove(id))
            m_order.removeOne(id);
    });
}

std::shared_ptr<NotificationPlugin> makeDBusNotifications()
{
    return std::make_shared<DBusNotifications>();
}

} // namespace sovra

#endif
