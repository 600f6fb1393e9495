// The one session state machine: restore at start, mailbox sign-in with two-step
// verification, several stored mailboxes, switching, removing, signing out, ended
// sessions and account deletion. The company session's own operations are in
// CompanySessionController; its value lives here, in AuthState, beside the stage and the
// one session key.
#pragma once

#include "core/auth/AuthState.h"
#include "core/platform/AccountForgetters.h"
#include "core/state/Container.h"

#include <QJsonObject>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace sovra {

class ApiClient;
class CompanySessionController;
class SecureStore;
class SovraApi;

class AuthController : public state::Notifier<AuthState> {
    Q_OBJECT
public:
    explicit AuthController(state::Ref ref);

    // --- mailbox session ---------------------------------------------------------
    QCoro::Task<void> login(QString email, QString password, QString deviceName);
    /// Exactly one of the two is given.
    QCoro::Task<void> submitTwoFactor(std::optional<QString> code, std::optional<QString> recoveryCode);
    void cancelTwoFactor();
    void clearError();
    void beginAddAccount();
    void cancelAddAccount();
    QCoro::Task<void> switchTo(QString email);
    QCoro::Task<void> removeAccount(QString email);
    /// Virtual so that view tests can count sign-outs without a service.
    virtual QCoro::Task<void> logout();
    QCoro::Task<void> logoutCompany();
    /// Deletes the account of `address` on the service: the company manager's (`manager`,
    /// with the company session's token) or a stored mailbox's (with that mailbox's own
    /// token), then drops exactly that address here, whatever is active by then; switches
    /// asked meanwhile wait for it. Throws the failure (an ApiError, or kind unknown) when
    /// the service refuses, and nothing here has changed then. Once the service has
    /// confirmed, the deletion is done: a local step that fails is finished at the next start.
    QCoro::Task<void> deleteAccount(bool manager, QString address);
    /// The same for the company session's address, or the active mailbox's.
    QCoro::Task<void> deleteAccount(bool manager);
    void sessionExpired();
    /// A request that needs a session found no stored token while the session key was
    /// `sessionKey`: that identity has ended. Nothing happens when the key has changed
    /// since (another identity is current), or when nobody is signed in.
    void tokenMissing(qint64 sessionKey);
    QCoro::Task<void> syncAccountName(AccountInfo profile);

    /// Reads protected storage again after a start that could not read it.
    QCoro::Task<void> retryRestore();

    /// Deletions under way (switches wait for them).
    bool deleting() const { return m_deleting > 0; }

Q_SIGNALS:
    /// The last deletion under way has ended.
    void deletionsEnded();

public:

    // --- for the company session controller ---------------------------------------------
    /// A session operation that the sign-in screen waits on has begun.
    void beginBusy();
    /// It ended with this failure, kept for the screen.
    void failBusy(ApiError error);
    /// A hosting session (already stored) is open: stage loggedIn, key + 1; an active
    /// mailbox stays active.
    void openCompany(CompanySession session);
    /// A refreshed or re-derived company session of the same standing; the key stays.
    void putCompany(std::optional<CompanySession> session);
    /// Stores the signed-in mailbox and makes it active; throws ApiError when the answer
    /// has no token or nothing may be stored.
    QCoro::Task<void> completeSignIn(QJsonObject answer, QString email, bool managerView = false);
    /// Why no sign-in may be stored now (the stored accounts could not be read), or none.
    std::optional<ApiError> signInRefusal() const { return state().restoreError; }

private:
    QCoro::Task<void> _restore();
    /// Reads the stored session into the state; a failure to read it is kept as the
    /// restore failure. `again`: a retry, whose newly opened identity takes a new key.
    QCoro::Task<void> _readStored(bool again);
    /// `forgetHere`: what is kept of the mailbox on this device is forgotten in the
    /// background (a deletion waits for its own forgetting instead).
    QCoro::Task<void> _dropActive(std::optional<QString> notice = std::nullopt, bool forgetHere = true);
    /// Drops a stored mailbox that was deleted on the service: the active one as a sign-out
    /// does, another one as a removal does; the notice is set either way.
    QCoro::Task<void> _dropDeleted(QString email, QString notice);
    /// A stored mailbox other than the active one has gone from the store: the company
    /// session without it, the stored accounts read again, and `notice` when given.
    QCoro::Task<void> _afterRemoval(std::shared_ptr<SecureStore> store, QString email, std::optional<QString> notice);
    /// The manager's account was deleted: the company session goes.
    QCoro::Task<void> _dropCompany(QString notice);
    /// The same in memory only, when storage could not follow.
    void _dropInMemory(bool manager, const QString &email, const QString &notice);
    /// The company session has gone: signed out with `notice` when no mailbox is active,
    /// else the mailbox's session goes on without it.
    void _withoutCompany(const QString &notice);
    /// Forgets what is kept of the mailbox on this device, in the background.
    void _forgetCache(const QString &email);
    /// Finishes forgetting deleted mailboxes that an earlier run could not finish.
    QCoro::Task<void> _finishDeletions();
    /// Waits while a deletion is under way.
    QCoro::Task<void> _afterDeletions();

    std::shared_ptr<SecureStore> _store() const;
    std::shared_ptr<SovraApi> _api() const;
    std::shared_ptr<ApiClient> _client() const;
    std::shared_ptr<CompanySessionController> _company() const;
    ApiError _restoreFailure(std::exception_ptr failure) const;
    /// The next session key: keys only ever grow, so no value repeats.
    qint64 _nextKey();

    bool m_signingOut = false;
    /// An ended session is being dropped: further reports of it change nothing.
    bool m_expiring = false;
    int m_deleting = 0;
    qint64 m_lastKey = 0;
    /// The address typed at the sign-in that a pending two-step challenge answers.
    QString m_pendingEmail;
};

extern const state::NotifierProvider<AuthController> authControllerProvider;
extern const state::Provider<qint64> sessionKeyProvider;

} // namespace sovra
