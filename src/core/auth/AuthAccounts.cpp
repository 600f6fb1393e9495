// The auth controller's stored mailboxes: switching, removing, signing out, ended sessions
// and account deletion. A deletion under way holds back switches until it ends.
#include "AuthController.h"

#include "AuthDetach.h"
#include "L.h"
#include "core/auth/CompanySessionController.h"
#include "core/auth/SessionProviders.h"
#include "core/api/SovraApi.h"
#include "core/i18n/LocaleProviders.h"
#include "core/networking/ApiClient.h"
#include "core/platform/AccountForgetters.h"
#include "core/storage/MailboxAddress.h"
#include "core/storage/SecureStore.h"
#include "core/errors/Log.h"

#include <QDebug>
#include <QPointer>
#include <QScopeGuard>

#include <QCoroSignal>

namespace sovra {

using authdetail::detach;

// --- several mailboxes -------------------------------------------------------------------

QCoro::Task<void> AuthController::_afterDeletions()
{
    const QPointer<AuthController> self(this);
    while (m_deleting > 0)
        co_await qCoro(this, &AuthController::deletionsEnded);
        if (!self)
            co_return;
}

QCoro::Task<void> AuthController::switchTo(QString email)
{
    const QPointer<AuthController> self(this);
    // A deletion under way drops exactly its own address; a switch waits for it.
    co_await _afterDeletions();
    if (!self)
        co_return;
    if (state().activeEmail && sameMailbox(*state().activeEmail, email))
        co_return;
    std::optional<StoredAccount> entry;
    for (const StoredAccount &a : state().accounts)
        if (sameMailbox(a.email(), email)) {
            entry = a;
            break;
        }
    if (!entry)
        co_return;
    co_await _store()->setActive(entry->email());
    if (!self)
        co_return;
    _client()->resetSessionFlag();
    AuthChanges c;
    c.stage = AuthStage::loggedIn;
    c.activeEmail = entry->email();
    c.account = accountInfoOf(entry->email(), entry->name());
    c.clearError = true;
    c.clearNotice = true;
    c.addingAccount = false;
    c.sessionKey = _nextKey();
    // A co-manager session belongs to its own mailbox: the account switched to derives its own.
    const std::optional<CompanySession> company = state().company;
    if (company && company->coManager() && !sameMailbox(company->email(), entry->email())) {
        c.clearCompany = true;
        // Storage follows the state: a restart must not bring back another mailbox's session.
        co_await _company()->forget();
        if (!self)
            co_return;
    }
    setState(state().copyWith(c));
    if (!entry->managerView())
        detach(_company()->syncCoManager(), "deriving the co-manager session");
}

QCoro::Task<void> AuthController::removeAccount(QString email)
{
    const QPointer<AuthController> self(this);
    // The active mailbox leaves only by signing out; the store drops every entry of the
    // same mailbox in any letter case, so the check must ignore case as well.
    if (state().activeEmail && sameMailbox(*state().activeEmail, email))
        co_return;
    auto store = _store();
    co_await store->remove(email);
    if (!self)
        co_return;
    _forgetCache(email);
    co_await _afterRemoval(std::move(store), std::move(email), std::nullopt);
}

QCoro::Task<void> AuthController::_afterRemoval(std::shared_ptr<SecureStore> store, QString email,
                                                std::optional<QString> notice)
{
    const QPointer<AuthController> self(this);
    const std::optional<CompanySession> company = co_await _company()->without(email);
    if (!self)
        co_return;
    const QList<StoredAccount> accounts = co_await store->readAccounts();
    if (!self)
        co_return;
    AuthChanges c;
    c.accounts = accounts;
    c.notice = std::move(notice);
    if (company)
        c.company = company;
    else
        c.clearCompany = true;
    setState(state().copyWith(c));
}

QCoro::Task<void> AuthController::_dropActive(std::optional<QString> notice, bool forgetHere)
{
    const QPointer<AuthController> self(this);
    auto store = _store();
    const std::optional<QString> dropped = state().activeEmail;
    std::optional<QString> next;
    if (dropped)
        next = co_await store->remove(*dropped);
    if (!self)
        co_return;
    if (dropped && m_expiring) {
        // An ended session: the sign-in form offers its address again, before it shows.
        try {
            co_await store->writeEmail(*dropped);
        } catch (...) {
            qWarning("the address of an ended session was not remembered for the sign-in form");
        }
        if (!self)
            co_return;
    }
    _client()->resetSessionFlag();
    if (dropped && forgetHere)
        _forgetCache(*dropped);
    const std::optional<CompanySession> company = co_await _company()->without(dropped);
    if (!self)
        co_return;

    AuthState fresh;
    fresh.notice = notice;
    fresh.sessionKey = _nextKey();
    fresh.company = company;
    if (!next) {
        fresh.stage = company ? AuthStage::loggedIn : AuthStage::loggedOut;
    } else {
        const QList<StoredAccount> accounts = co_await store->readAccounts();
        if (!self)
            co_return;
        fresh.stage = AuthStage::loggedIn;
        fresh.accounts = accounts;
        fresh.activeEmail = next;
        for (const StoredAccount &a : accounts)
            if (sameMailbox(a.email(), *next)) {
                fresh.account = accountInfoOf(a.email(), a.name());
                break;
            }
    }
    setState(fresh);
}

void AuthController::_forgetCache(const QString &email)
{
    // The cache rows, the mail lists' folder keys, the new-mail watcher's seen marker, the
    // downloads and what features keep of their own.
    detach([](state::Container *c, QString e) -> QCoro::Task<void> {
        co_await AccountForgetter(*c).forget(e);
    }(&ref().container(), email), "forgetting a mailbox");
}

QCoro::Task<void> AuthController::logout()
{
    const QPointer<AuthController> self(this);
    if (!state().activeEmail) {
        co_await logoutCompany();
        co_return;
    }
    m_signingOut = true;
    setState(state().copyWith({.busy = true, .clearNotice = true}));
    std::exception_ptr failure;
    try {
        try {
            co_await _api()->logout();
        } catch (const ApiError &) {
            // The local sign-out goes on.
        }
        if (!self)
            co_return;
        co_await _dropActive();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    m_signingOut = false;
    _client()->resetSessionFlag();
    if (failure) {
        setState(state().copyWith({.busy = false}));
        std::rethrow_exception(failure);
    }
}

QCoro::Task<void> AuthController::logoutCompany()
{
    const QPointer<AuthController> self(this);
    const std::optional<CompanySession> company = state().company;
    if (company && company->coManager()) {
        co_await _company()->forget();
        if (!self)
            co_return;
        setState(state().copyWith({.clearCompany = true, .clearNotice = true}));
        co_return;
    }
    m_signingOut = true;
    std::exception_ptr failure;
    try {
        if (company && !company->token().isEmpty()) {
            try {
                co_await apiWithToken(ref().container(), company->token())->logout();
            } catch (...) {
            }
            if (!self)
                co_return;
        }
        co_await _company()->forget();
        if (!self)
            co_return;
        if (!state().activeEmail) {
            AuthState fresh;
            fresh.stage = AuthStage::loggedOut;
            fresh.sessionKey = _nextKey();
            setState(fresh);
        } else {
            setState(state().copyWith({.clearCompany = true, .clearNotice = true}));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    m_signingOut = false;
    _client()->resetSessionFlag();
    if (failure)
        std::rethrow_exception(failure);
}

void AuthController::sessionExpired()
{
    // One ended session is dropped once: a second report while it is being dropped would
    // drop the mailbox that follows it.
    if (m_signingOut || m_expiring)
        return;
    m_expiring = true;
    // The identity that ended is named on the sign-in screen, and its address is the one
    // the form offers again.
    const QString ended = state().activeEmail ? *state().activeEmail
                                              : (state().company ? state().company->email() : QString());
    const QString notice = ref().read(lProvider)->sessionEndedNotice(ended);
    if (!state().activeEmail) {
        // Only the company session was open: it ends, and the sign-in screen shows.
        detach([](QPointer<AuthController> self, QString notice) -> QCoro::Task<void> {
            const auto done = qScopeGuard([self] { if (self) self->m_expiring = false; });
            co_await self->_company()->forget();
            if (!self)
                co_return;
            AuthState fresh;
            fresh.stage = AuthStage::loggedOut;
            fresh.notice = notice;
            fresh.sessionKey = self->_nextKey(); // keys never go back, so no value repeats
            self->setState(fresh);
            self->_client()->resetSessionFlag();
        }(this, notice), "ending the company session");
        return;
    }
    detach([](QPointer<AuthController> self, QString notice) -> QCoro::Task<void> {
        const auto done = qScopeGuard([self] { if (self) self->m_expiring = false; });
        co_await self->_dropActive(notice);
    }(this, notice), "dropping the expired mailbox");
}

void AuthController::tokenMissing(qint64 sessionKey)
{
    const AuthState &s = state();
    // Reported for an identity that has gone meanwhile: the current one is not to blame.
    if (s.sessionKey != sessionKey)
        return;
    // Nobody is signed in (the sign-in screen, or still restoring): nothing to end.
    if (!s.activeEmail && !s.company)
        return;
    sessionExpired();
}

QCoro::Task<void> AuthController::deleteAccount(bool manager)
{
    const QPointer<AuthController> self(this);
    QString address;
    if (manager)
        address = state().company ? state().company->email() : QString();
    else
        address = state().activeEmail.value_or(QString());
    co_await deleteAccount(manager, address);
}

QCoro::Task<void> AuthController::deleteAccount(bool manager, QString address)
{
    const QPointer<AuthController> self(this);
    const std::shared_ptr<const L> texts = ref().read(lProvider);
    const QString text = texts->accountDeleted();
    // The credential of exactly the account that goes. Without it nothing is sent: the
    // request fails here (the default credential would delete another account).
    QString token;
    const std::optional<CompanySession> company = state().company;
    if (manager) {
        if (company && !company->token().isEmpty() && (address.isEmpty() || sameMailbox(company->email(), address))) {
            token = company->token();
            address = company->email();
        }
    } else {
        for (const StoredAccount &a : state().accounts)
            if (sameMailbox(a.email(), address)) {
                token = a.token();
                address = a.email();
                break;
            }
    }

    ++m_deleting;
    m_signingOut = true;
    std::exception_ptr failure;
    try {
        co_await apiWithToken(ref().container(), token)->deleteAccount();
    } catch (const ApiError &) {
        failure = std::current_exception();
    } catch (...) {
        failure = std::make_exception_ptr(unexpectedError(*texts));
    }
    if (!self)
        co_return;

    if (!failure) {
        // The service has deleted it: from here on the deletion is done, whatever fails here.
        const AccountForgetter::Options options{.signInAddress = !manager, .company = manager};
        try {
            co_await AccountForgetter(ref().container()).markPending(address, options);
        } catch (...) {
        }
        if (!self)
            co_return;
        try {
            if (manager)
                co_await _dropCompany(text);
            else
                co_await _dropDeleted(address, text);
        } catch (...) {
            if (!self)
                co_return;
            qCDebug(lcAuth).noquote() << "[sovra-auth] a deleted account is removed from this device at the next start";
            _dropInMemory(manager, address, text);
        }
        if (!self)
            co_return;
        // The company's address keeps its data while it is also a stored mailbox.
        bool keep = false;
        if (manager)
            for (const StoredAccount &a : state().accounts)
                keep = keep || sameMailbox(a.email(), address);
        if (!keep && !address.isEmpty()) {
            try {
                co_await AccountForgetter(ref().container()).forget(address, options);
            } catch (...) {
            }
        }
    }
    if (!self)
        co_return;

    m_signingOut = false;
    _client()->resetSessionFlag();
    if (--m_deleting == 0)
        Q_EMIT deletionsEnded();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> AuthController::_dropDeleted(QString email, QString notice)
{
    const QPointer<AuthController> self(this);
    if (state().activeEmail && sameMailbox(*state().activeEmail, email)) {
        co_await _dropActive(notice, false);
        co_return;
    }
    auto store = _store();
    co_await store->remove(email);
    if (!self)
        co_return;
    co_await _afterRemoval(std::move(store), std::move(email), std::move(notice));
}

QCoro::Task<void> AuthController::_dropCompany(QString notice)
{
    const QPointer<AuthController> self(this);
    co_await _company()->forget();
    if (!self)
        co_return;
    _withoutCompany(notice);
}

void AuthController::_withoutCompany(const QString &notice)
{
    if (!state().activeEmail) {
        AuthState fresh;
        fresh.stage = AuthStage::loggedOut;
        fresh.notice = notice;
        fresh.sessionKey = _nextKey();
        setState(fresh);
    } else {
        setState(state().copyWith({.notice = notice, .clearCompany = true}));
    }
}

void AuthController::_dropInMemory(bool manager, const QString &email, const QString &notice)
{
    // Storage could not follow (locked): the session goes on without the account, and the
    // next start removes it from storage before reading the session.
    if (manager) {
        _withoutCompany(notice);
        return;
    }
    QList<StoredAccount> accounts = state().accounts;
    accounts.removeIf([&](const StoredAccount &a) { return sameMailbox(a.email(), email); });
    const bool wasActive = state().activeEmail && sameMailbox(*state().activeEmail, email);
    if (!wasActive) {
        setState(state().copyWith({.accounts = accounts, .notice = notice}));
        return;
    }
    std::optional<CompanySession> company = state().company;
    if (company && company->coManager() && sameMailbox(company->email(), email))
        company.reset();
    AuthState fresh;
    fresh.notice = notice;
    fresh.sessionKey = _nextKey();
    fresh.company = company;
    fresh.accounts = accounts;
    if (accounts.isEmpty()) {
        fresh.stage = company ? AuthStage::loggedIn : AuthStage::loggedOut;
    } else {
        fresh.stage = AuthStage::loggedIn;
        fresh.activeEmail = accounts.first().email();
        fresh.account = accountInfoOf(accounts.first().email(), accounts.first().name());
    }
    setState(fresh);
}

QCoro::Task<void> AuthController::syncAccountName(AccountInfo profile)
{
    const QPointer<AuthController> self(this);
    const QString name = profile.name().value_or(QString()).trimmed();
    const QString email = profile.email();
    if (name.isEmpty() || email.isEmpty())
        co_return;
    QList<StoredAccount> accounts = state().accounts;
    for (int i = 0; i < accounts.size(); ++i) {
        if (!sameMailbox(accounts[i].email(), email))
            continue;
        if (accounts[i].name() == name)
            co_return;
        accounts[i] = accounts[i].copyWith(name);
        AuthChanges c;
        c.accounts = accounts;
        if (state().activeEmail && sameMailbox(*state().activeEmail, email))
            c.account = accountInfoOf(accounts[i].email(), name);
        setState(state().copyWith(c));
        try {
            co_await _store()->rename(accounts[i].email(), name);
        } catch (...) {
        }
        co_return;
    }
}

} // namespace sovra
