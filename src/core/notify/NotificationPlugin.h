// Desktop notifications behind a small interface of our own: the platform's service is
// prepared once with the application's name, id and activator, shows toasts, and reports
// a tap with the payload of the toast that was tapped. Tests replace the holder.
#pragma once

#include "core/state/Container.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <stdexcept>

namespace sovra {

/// The sound a toast asks for; each platform maps it to its own sound.
enum class ToastSound { silent, mail };

struct Toast {
    /// Ours, not the platform's: the watcher counts them up, the self-test uses 0.
    int id = 0;
    QString title;
    QString body;
    ToastSound sound = ToastSound::mail;
    /// Given back when the toast is tapped; empty: none.
    QString payload;
};

/// A toast could not be shown, or the service could not be prepared.
class NotificationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    explicit NotificationError(const QString &what) : std::runtime_error(what.toStdString()) {}
};

class NotificationPlugin : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~NotificationPlugin() override;

    /// Prepares the platform's service: the application's name as the user sees it, the
    /// application id and the activator GUID that the build names. Calling it again does
    /// no harm. Throws NotificationError.
    virtual QCoro::Task<void> initialise(QString appName, QString appId, QString activator) = 0;
    /// Asks the platform for permission to notify: none when the platform needs none.
    virtual QCoro::Task<std::optional<bool>> requestPermission() = 0;
    /// Shows the toast. Throws NotificationError.
    virtual QCoro::Task<void> show(Toast toast) = 0;

signals:
    /// A toast was tapped (clicked); its payload, empty for a toast without one.
    void tapped(const QString &payload);
};

/// The desktop-notification service over the session bus ("org.freedesktop.Notifications").
/// Not in the Windows build.
std::shared_ptr<NotificationPlugin> makeDBusNotifications();
/// Balloon notifications of the notification area (src/core/platform/windows). Only in the
/// Windows build.
std::shared_ptr<NotificationPlugin> makeWindowsNotifications();

/// The plug-in of this platform, one per application. Tests override it.
extern const state::Provider<std::shared_ptr<NotificationPlugin>> notificationPluginProvider;

} // namespace sovra
