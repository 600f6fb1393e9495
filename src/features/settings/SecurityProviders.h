// What the security page reads of the signed-in account: its two-step status and its
// sessions. Both follow the session key and are kept for the run; neither ever holds a
// two-step key or a recovery code (those live only in the setup page's view model).
#pragma once

#include "core/api/models/AccountRecords.h"
#include "core/state/Container.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>

#include <functional>

namespace sovra {

/// The two-step status of the active mailbox (GET "/2fa").
extern const state::FutureProvider<TwoFactorStatus> twoFactorProvider;

/// The signed-in sessions of the account, as the service lists them (GET "/sessions"):
/// one JSON object per session, in the service's order.
extern const state::FutureProvider<QList<QJsonObject>> sessionsProvider;

/// The clock the session list's "ago" texts are measured against; tests set their own.
extern const state::Provider<std::function<QDateTime()>> sessionClockProvider;

} // namespace sovra
