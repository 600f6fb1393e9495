// Route registration of each area, and the wrappers that check the bearer token.
#pragma once

#include "DemoState.h"
#include "Envelope.h"
#include "Router.h"

namespace sovra::standin {

inline const QString kMail = QStringLiteral("/api/v1");
inline const QString kHosting = QStringLiteral("/api/mobile");

using SessionHandler = std::function<ScriptedReply(const RouteContext &, Session &)>;
using MailboxHandler = std::function<ScriptedReply(const RouteContext &, Session &, Mailbox &)>;

// A route of the mail service that needs a valid session (401 otherwise).
RouteHandler authed(DemoState &state, SessionHandler handler);
// A route that needs the session's own mailbox (403 for a company session without one).
RouteHandler withMailbox(DemoState &state, MailboxHandler handler);

ScriptedReply unauthenticated();
// Compares two secrets in constant time.
bool sameSecret(const QString &a, const QString &b);

// Sign-in answer of a mailbox: token, account, user and company.
QJsonObject signInAnswer(DemoState &state, const Session &session);
QJsonObject companyJson(DemoState &state, const Company &company, bool coManager);
// True when the session may administer the company (hosting session or co-manager mailbox).
bool managesCompany(DemoState &state, const Session &session, const Company &company);
Company *companyOfSession(DemoState &state, const Session &session);

void registerAuthRoutes(Router &router, DemoState &state);
void registerAccountRoutes(Router &router, DemoState &state);
void registerMailRoutes(Router &router, DemoState &state);
void registerPeopleRoutes(Router &router, DemoState &state);
void registerTaskRoutes(Router &router, DemoState &state);
void registerCompanyRoutes(Router &router, DemoState &state);
void registerHostingRoutes(Router &router, DemoState &state);
void registerUpdateRoutes(Router &router, DemoState &state);
// Test and demo hooks under "/_probe/" (a dropped connection, mail changed elsewhere).
void registerProbeRoutes(Router &router, DemoState &state);

inline void registerAllRoutes(Router &router, DemoState &state)
{
    registerAuthRoutes(router, state);
    registerAccountRoutes(router, state);
    registerMailRoutes(router, state);
    registerPeopleRoutes(router, state);
    registerTaskRoutes(router, state);
    registerCompanyRoutes(router, state);
    registerHostingRoutes(router, state);
    registerUpdateRoutes(router, state);
    registerProbeRoutes(router, state);
}

} // namespace sovra::standin
