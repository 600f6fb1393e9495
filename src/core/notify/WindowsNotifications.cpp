// The Windows plug-in: a thin Qt adapter over the notification-area balloons of
// src/core/platform/windows. Compiled only in the Windows build.
#ifdef _WIN32

#include "core/notify/NotificationPlugin.h"
#include "core/platform/windows/WinToast.h"

#include <memory>

namespace sovra {

namespace {

class WindowsNotifications final : public NotificationPlugin {
public:
    QCoro::Task<void> initialise(QString appName, QString appId, QString activator) override
    {
        if (!m_balloons) {
            // The window procedure runs inside Qt's event loop on this thread, so the tap
            // arrives like any other event.
            auto balloons = std::make_unique<win::BalloonNotifier>(
                [this](const std::wstring &payload) { emit tapped(QString::fromStdWString(payload)); });
            const unsigned long error =
                balloons->start(appName.toStdWString(), appId.toStdWString(), activator.toStdWString());
            if (error != 0)
                throw NotificationError(QStringLiteral("the notification window could not be made (Windows error %1)").arg(error));
            m_balloons = std::move(balloons);
        }
        co_return;
    }

    QCoro::Task<std::optional<bool>> requestPermission() override
    {
        // Balloons and toasts of a desktop program need no permission.
        co_return std::nullopt;
    }

    QCoro::Task<void> show(Toast toast) override
    {
        if (!m_balloons)
            throw NotificationError(QStringLiteral("notifications were not initialised"));
        const unsigned long error = m_balloons->show(toast.title.toStdWString(), toast.body.toStdWString(),
                                                     toast.sound == ToastSound::mail, toast.payload.toStdWString());
        if (error != 0)
            throw NotificationError(QStringLiteral("the notification could not be shown (Windows error %1)").arg(error));
        co_return;
    }

private:
    std::unique_ptr<win::BalloonNotifier> m_balloons;
};

} // namespace

std::shared_ptr<NotificationPlugin> makeWindowsNotifications()
{
    return std::make_shared<WindowsNotifications>();
}

} // namespace sovra

#endif
