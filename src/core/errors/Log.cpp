#include "Log.h"

namespace sovra {

// Info and above by default: the debug lines show only when the rules ask for them.
Q_LOGGING_CATEGORY(lcAuth, "sovra.auth", QtInfoMsg)
Q_LOGGING_CATEGORY(lcCache, "sovra.cache", QtInfoMsg)
Q_LOGGING_CATEGORY(lcStore, "sovra.store", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPrefs, "sovra.prefs", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPayment, "sovra.payment", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPlatform, "sovra.platform", QtInfoMsg)

} // namespace sovra
