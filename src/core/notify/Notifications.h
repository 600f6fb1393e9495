// The application's desktop notifications: the platform's plug-in prepared once, the
// permission question, the self-test, and taps passed on to whoever shows toasts. A feature
// that notifies (new mail) shows its toasts here and listens to `tapped`; the settings page
// asks for permission and runs the self-test here.
#pragma once

#include "core/notify/NotificationPlugin.h"
#include "core/state/Container.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

#include <exception>

namespace sovra {

class Notifications : public QObject, public std::enable_shared_from_this<Notifications> {
    Q_OBJECT
public:
    Notifications(state::Container &container, std::shared_ptr<NotificationPlugin> plugin);
    ~Notifications() override;

    /// Prepares the plug-in (once) and shows the toast. Throws NotificationError.
    QCoro::Task<void> show(Toast toast);
    /// True, false, or none when the platform needs no permission. Never throws: a failure
    /// gives false.
    QCoro::Task<std::optional<bool>> requestPermission();
    /// Shows a test toast and tells how permission, toast and sound fared. Never throws.
    QCoro::Task<QString> selfTest();

signals:
    /// A toast shown here was tapped; its payload, empty for a toast without one.
    void tapped(const QString &payload);

private:
    QCoro::Task<void> _initialise();

    QPointer<state::Container> m_container;
    std::shared_ptr<NotificationPlugin> m_plugin;
    bool m_ready = false;
};

/// The one instance of the application.
extern const state::Provider<std::shared_ptr<Notifications>> notificationsProvider;

/// The start-up hook: when SOVRA_SELFTEST is "1", the notifications' self-test runs once
/// after `delayMs`. True when it was armed.
bool armSelfTest(state::Container &container, int delayMs = 3000);

/// Writes a line of the notifications' log ("[sovra-notify] " before it).
void logNotify(const QString &line);
/// The text of a failure for the notifications' log: the exception's own text, else "?".
QString notifyFailureText(std::exception_ptr failure);

} // namespace sovra
