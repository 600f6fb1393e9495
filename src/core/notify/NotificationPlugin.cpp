/*
 * Picks the notification plug-in at compile time: the Windows one when _WIN32 is defined, the
 * session-bus one otherwise.
 */
#include "NotificationPlugin.h"

namespace sovra {

NotificationPlugin::~NotificationPlugin() = default;

const state::Provider<std::shared_ptr<NotificationPlugin>> notificationPluginProvider(
    QStringLiteral("notificationPluginProvider"), [](state::Ref) {
#ifdef _WIN32
        return makeWindowsNotifications();
#else
        return makeDBusNotifications();
#endif
    });

} // namespace sovra
