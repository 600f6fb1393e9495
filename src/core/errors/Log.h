// The client's logs: one category for each part of the base, for what went wrong and was
// handled (a failed read, a damaged row, a store that could not be reached). Their debug
// lines are off unless the logging rules switch them on, e.g.
// QT_LOGGING_RULES="sovra.cache.debug=true" or "sovra.*.debug=true"; warnings always show.
// A feature keeps the category of its own lines in its own sources ("sovra.chat", ...).
#pragma once

#include <QLoggingCategory>

namespace sovra {

Q_DECLARE_LOGGING_CATEGORY(lcAuth)     // sovra.auth: sessions, sign-ins, deleted accounts
Q_DECLARE_LOGGING_CATEGORY(lcCache)    // sovra.cache: the mail cache
Q_DECLARE_LOGGING_CATEGORY(lcStore)    // sovra.store: protected storage
Q_DECLARE_LOGGING_CATEGORY(lcPrefs)    // sovra.prefs: preferences
Q_DECLARE_LOGGING_CATEGORY(lcPayment)  // sovra.payment: the payment page
Q_DECLARE_LOGGING_CATEGORY(lcPlatform) // sovra.platform: programs started, installers

} // namespace sovra
