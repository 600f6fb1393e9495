// The clients of the mail service as the session wires them: each takes its token from the
// session in memory (read from protected storage once at start, written through on every
// change), tells the session controller of an ended session, and speaks the interface's
// language.
#pragma once

#include "core/api/SovraApi.h"
#include "core/networking/ApiClient.h"
#include "core/state/Container.h"

#include <QString>

#include <memory>

namespace sovra {

/// The HTTP layer of whoever is signed in now: the active mailbox's token, else the
/// company session's, for each request; a 401 for that token ends the active session.
extern const state::Provider<std::shared_ptr<ApiClient>> apiClientProvider;

/// The one `SovraApi` of the active identity, over `apiClientProvider`.
extern const state::Provider<std::shared_ptr<SovraApi>> apiProvider;

/// One identity of the session: a stored mailbox or the company session, by its address,
/// as it was when the session key was `sessionKey`.
struct SessionIdentity {
    QString address;
    qint64 sessionKey = 0;

    /// Addresses compare as mailboxes do (without letter case).
    bool operator==(const SessionIdentity &other) const;
};

/// The company session as a company answer was asked for: the session key and the company
/// session's generation (a sign-out and a sign-in to another company's hosting account
/// change it). An answer whose stamp is no longer the current one is another identity's and
/// is dropped.
struct CompanyStamp {
    qint64 sessionKey = -1;
    quint64 generation = 0;
    bool operator==(const CompanyStamp &) const = default;

    /// The stamp of now; an empty one without a container.
    static CompanyStamp of(state::Container *container);
    /// `container` is still where this stamp was taken.
    bool isCurrent(state::Container *container) const { return container && of(container) == *this; }
};

/// The client of one identity: its requests carry that identity's token as the session
/// holds it (or, once the identity has left the session, the token it had when the client
/// was made). Only while the identity is the active one does a 401 for its current token
/// end the session: another identity's refusal never signs the user out of the active one.
/// Disposed when nothing watches it.
extern const state::Family<state::Provider<std::shared_ptr<SovraApi>>, SessionIdentity> identityApiProvider;

/// The client of one address for asks that must never end a session (the new-mail
/// watcher, the switcher's counts and photos, people's photos, the company view's lists):
/// its requests carry that address's token as the session holds it now, and a refusal is
/// only the caller's failure. One per mailbox (keyed by `mailboxKey`); use `quietApi`.
extern const state::Family<state::Provider<std::shared_ptr<SovraApi>>, QString> quietApiProvider;

/// The quiet client of `address` (see `quietApiProvider`).
std::shared_ptr<SovraApi> quietApi(state::Container &container, const QString &address);

class AuthState;

/// The identity that is active in this session state (its address "" when nobody is
/// signed in).
SessionIdentity activeIdentity(const AuthState &session);

/// A client whose requests carry exactly this token and never end a session: for the few
/// calls made with a credential of their own (the company session's sign-out while a
/// mailbox is active, its co-manager checks). Its connections are its own.
std::shared_ptr<SovraApi> apiWithToken(state::Container &container, QString token);

} // namespace sovra
