// The auth controller: restore at start, mailbox sign-in with two-step verification and
// the company session's value. The stored mailboxes (switching, removing, signing out,
// ended sessions and account deletion) are in AuthAccounts.cpp.
#include "AuthController.h"

#include "AuthDetach.h"
#include "L.h"
#include "core/auth/SessionProviders.h"
#include "core/api/SovraApi.h"
#include "core/auth/CompanySessionController.h"
#include "core/cache/MailStore.h"
#include "core/config/Env.h"
#include "core/i18n/LocaleProviders.h"
#include "core/networking/ApiClient.h"
#include "core/platform/AccountForgetters.h"
#include "core/storage/MailboxAddress.h"
#include "core/storage/SecureStore.h"
#include "core/errors/Log.h"

#include <QDebug>
#include <QJsonArray>
#include <QPointer>
#include <QScopeGuard>

#include <QCoroSignal>
#include <QTimer>

namespace sovra {

namespace {

using authdetail::detach;

/// The answer's member as a non-empty text, or none.
std::optional<QString> nonEmptyText(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isString() && !v.toString().isEmpty())
        return v.toString();
    return std::nullopt;
}

const char *storeFailureName(StoreError::Kind kind)
{
    switch (kind) {
    case StoreError::Kind::timeout: return "timeout";
    case StoreError::Kind::denied: return "denied";
    case StoreError::Kind::unavailable: return "unavailable";
    case StoreError::Kind::tooLarge: return "too_large";
    case StoreError::Kind::other: break;
    }
    return "other";
}

} // namespace

AuthController::AuthController(state::Ref ref) : Notifier(std::move(ref))
{
    // The restore runs right after the holder is made, before other pending work.
    QMetaObject::invokeMethod(
        this, [this]() { detach(_restore(), "restoring the session"); }, Qt::QueuedConnection);
}

std::shared_ptr<SecureStore> AuthController::_store() const { return ref().read(secureStoreProvider); }
std::shared_ptr<SovraApi> AuthController::_api() const { return ref().read(apiProvider); }
std::shared_ptr<ApiClient> AuthController::_client() const { return ref().read(apiClientProvider); }
std::shared_ptr<CompanySessionController> AuthController::_company() const
{
    return ref().read(companySessionProvider);
}

ApiError AuthController::_restoreFailure(std::exception_ptr failure) const
{
    // The screen shows one text whatever the store said; the kind of failure goes into the
    // code for diagnostics. A store failure never carries a stored value.
    const QString text = ref().read(lProvider)->restoreFailedBody();
    try {
        std::rethrow_exception(failure);
    } catch (const StoreError &e) {
        qCDebug(lcAuth).noquote() << "[sovra-auth] protected storage could not be read:" << e.what();
        return ApiError(e.kind() == StoreError::Kind::timeout ? ApiErrorKind::timeout : ApiErrorKind::unknown, text,
                        QStringLiteral("secure_store_") + QLatin1String(storeFailureName(e.kind())));
    } catch (const std::exception &e) {
        qCDebug(lcAuth).noquote() << "[sovra-auth] protected storage could not be read:" << e.what();
    } catch (...) {
        qCDebug(lcAuth).noquote() << "[sovra-auth] protected storage could not be read";
    }
    return ApiError(ApiErrorKind::unknown, text, QStringLiteral("secure_store_other"));
}

qint64 AuthController::_nextKey()
{
    m_lastKey = std::max(m_lastKey, state().sessionKey) + 1;
    return m_lastKey;
}

// --- start -------------------------------------------------------------------------

QCoro::Task<void> AuthController::_restore()
{
    const QPointer<AuthController> self(this);
    auto store = _store();
    // A deletion that the service confirmed but this device could not finish: its stored
    // sign-in goes before the session is read.
    co_await _finishDeletions();
    if (!self)
        co_return;
    // The session is read first: the first view waits for it.
    QCoro::Task<void> reading = _readStored(false);
    // The install tag names this installation in the device name; it may come later.
    [](std::shared_ptr<SecureStore> s) -> QCoro::Task<void> {
        try {
            Env::setInstallTag(co_await s->installTag());
        } catch (...) {
        }
    }(store);

    co_await std::move(reading);
    if (!self)
        co_return;
    detach([](state::Container *c) -> QCoro::Task<void> {
        co_await AccountForgetter(*c).finishPending();
    }(&ref().container()), "finishing the forgetting of deleted accounts");
}

QCoro::Task<void> AuthController::_finishDeletions()
{
    const QPointer<AuthController> self(this);
    QList<AccountForgetter::Pending> pending;
    try {
        pending = co_await AccountForgetter(ref().container()).pending();
    } catch (...) {
    }
    if (!self)
        co_return;
    if (pending.isEmpty())
        co_return;
    auto store = _store();
    for (const AccountForgetter::Pending &p : pending) {
        try {
            if (!p.options.company) {
                co_await store->remove(p.email);
                if (!self)
                    co_return;
                continue;
            }
            const std::optional<CompanySession> company = co_await store->readCompany();
            if (company && sameMailbox(company->email(), p.email))
                co_await store->writeCompany(std::nullopt);
            if (!self)
                co_return;
        } catch (...) {
            qCDebug(lcAuth).noquote() << "[sovra-auth] a deleted account's sign-in could not be removed yet";
        }
        if (!self)
            co_return;
    }
}

QCoro::Task<void> AuthController::retryRestore()
{
    const QPointer<AuthController> self(this);
    if (!state().restoreError)
        co_return;
    setState(state().copyWith({.busy = true, .clearError = true, .clearNotice = true}));
    co_await _readStored(true);
}

QCoro::Task<void> AuthController::_readStored(bool again)
{
    const QPointer<AuthController> self(this);
    StoredSession stored;
    try {
        stored = co_await _store()->readSession();
    } catch (...) {
        if (!self)
            co_return;
        // Not "nothing stored": the sign-in screen says the accounts could not be read,
        // and no sign-in is stored over a list that could not be seen.
        setState(state().copyWith(
            {.stage = AuthStage::loggedOut, .busy = false, .restoreError = _restoreFailure(std::current_exception())}));
        co_return;
    }
    if (!self)
        co_return;
    AuthChanges c;
    c.stage = (stored.active || stored.company) ? AuthStage::loggedIn : AuthStage::loggedOut;
    c.accounts = stored.accounts;
    c.busy = false;
    c.clearRestoreError = true;
    if (stored.active) {
        c.activeEmail = stored.active->email();
        c.account = accountInfoOf(stored.active->email(), stored.active->name());
    }
    if (stored.company)
        c.company = stored.company;
    // At start nothing was built for an identity yet (key 0); on a retry, holders may have
    // been built for the signed-out state, and an identity that opens now rebuilds them.
    if (again && (stored.active || stored.company))
        c.sessionKey = _nextKey();
    setState(state().copyWith(c));
}

// --- mailbox sign-in -------------------------------------------------------------------

QCoro::Task<void> AuthController::login(QString email, QString password, QString deviceName)
{
    const QPointer<AuthController> self(this);
    if (const std::optional<ApiError> refusal = signInRefusal()) {
        failBusy(*refusal);
        co_return;
    }
    beginBusy();
    try {
        const QJsonObject answer = co_await _api()->login(deviceName, email, password);
        if (!self)
            co_return;
        if (answer.value(QStringLiteral("two_factor_required")) == QJsonValue(true)) {
            m_pendingEmail = email;
            setState(state().copyWith(
                {.stage = AuthStage::twoFactor, .challenge = TwoFactorChallenge::parse(answer), .busy = false}));
            co_return;
        }
        co_await completeSignIn(answer, email);
    } catch (...) {
        if (!self)
            co_return;
        failBusy(toApiError(std::current_exception(), *ref().read(lProvider)));
    }
}

void AuthController::beginBusy()
{
    setState(state().copyWith({.busy = true, .clearError = true, .clearNotice = true}));
}

void AuthController::failBusy(ApiError error)
{
    setState(state().copyWith({.busy = false, .error = std::move(error)}));
}

QCoro::Task<void> AuthController::completeSignIn(QJsonObject answer, QString email, bool managerView)
{
    const QPointer<AuthController> self(this);
    // The stored list could not be read: writing it now could lose the entries not seen.
    if (const std::optional<ApiError> refusal = signInRefusal())
        throw *refusal;
    const std::optional<QString> token = nonEmptyText(answer, QStringLiteral("token"));
    if (!token)
        throw badResponseError(*ref().read(lProvider));
    const AccountInfo profile = AccountInfo::parse(answer);
    if (!profile.email().isEmpty())
        email = profile.email();

    auto store = _store();
    co_await store->upsert(StoredAccount(email, *token, profile.name(), managerView));
    if (!self)
        co_return;
    if (!email.isEmpty() && !managerView)
        co_await store->writeEmail(email);
    if (!self)
        co_return;
    // Every new sign-in re-arms the report of an ended session.
    _client()->resetSessionFlag();
    // Signed in again: an unfinished forgetting of an earlier account of the address must
    // not remove this sign-in at the next start.
    detach([](state::Container *c, QString e) -> QCoro::Task<void> {
        co_await AccountForgetter(*c).unmark(e);
    }(&ref().container(), email), "keeping a new sign-in");

    std::optional<CompanySession> company = state().company;
    if (!managerView)
        company = co_await _company()->coManagerFor(profile.company(), email, *token);
    if (!self)
        co_return;

    const QList<StoredAccount> accounts = co_await store->readAccounts();
    if (!self)
        co_return;
    AuthChanges c;
    c.stage = AuthStage::loggedIn;
    c.busy = false;
    c.clearChallenge = true;
    c.clearError = true;
    c.account = profile;
    c.accounts = accounts;
    c.activeEmail = email;
    c.addingAccount = false;
    c.sessionKey = _nextKey();
    if (company)
        c.company = company;
    else
        c.clearCompany = true;
    m_pendingEmail.clear();
    setState(state().copyWith(c));
}

QCoro::Task<void> AuthController::submitTwoFactor(std::optional<QString> code, std::optional<QString> recoveryCode)
{
    const QPointer<AuthController> self(this);
    if (!state().challenge)
        co_return;
    setState(state().copyWith({.busy = true, .clearError = true}));
    try {
        const QJsonObject answer = co_await _api()->twoFactorChallenge(
            state().challenge->challengeToken(), code.value_or(QString()), recoveryCode.value_or(QString()));
        if (!self)
            co_return;
        // The token belongs to the address typed at the sign-in that this step answers.
        QString email = m_pendingEmail;
        if (email.isEmpty())
            email = (co_await _store()->readEmail()).value_or(QString());
        if (!self)
            co_return;
        co_await completeSignIn(answer, email);
    } catch (const ApiError &e) {
        if (!self)
            co_return;
        const QString code = e.code().value_or(QString());
        if (code == QLatin1String("two_factor_challenge_invalid") || code == QLatin1String("two_factor_challenge_expired"))
            setState(state().copyWith(
                {.stage = AuthStage::loggedOut, .busy = false, .error = e, .clearChallenge = true}));
        else
            failBusy(e);
    } catch (...) {
        if (!self)
            co_return;
        failBusy(unexpectedError(*ref().read(lProvider)));
    }
}

void AuthController::cancelTwoFactor()
{
    m_pendingEmail.clear();
    setState(state().copyWith({.stage = AuthStage::loggedOut, .clearChallenge = true, .clearError = true}));
}

void AuthController::clearError()
{
    setState(state().copyWith({.clearError = true}));
}

void AuthController::beginAddAccount()
{
    setState(state().copyWith({.stage = AuthStage::loggedOut,
                               .addingAccount = true,
                               .clearChallenge = true,
                               .clearError = true,
                               .clearNotice = true}));
}

void AuthController::cancelAddAccount()
{
    if (!state().addingAccount || (state().accounts.isEmpty() && !state().company))
        return;
    setState(state().copyWith({.stage = AuthStage::loggedIn, .addingAccount = false, .clearChallenge = true, .clearError = true}));
}

// --- company session -----------------------------------------------------------------------

void AuthController::openCompany(CompanySession session)
{
    // A new sign-in re-arms the report of an ended session.
    _client()->resetSessionFlag();
    setState(state().copyWith({.company = std::move(session),
                               .stage = AuthStage::loggedIn,
                               .busy = false,
                               .addingAccount = false,
                               .sessionKey = _nextKey(),
                               .clearChallenge = true,
                               .clearError = true}));
}

void AuthController::putCompany(std::optional<CompanySession> session)
{
    if (session)
        setState(state().copyWith({.company = std::move(session)}));
    else
        setState(state().copyWith({.clearCompany = true}));
}

// --- holders ---------------------------------------------------------------------------------

const state::NotifierProvider<AuthController> authControllerProvider(
    QStringLiteral("authControllerProvider"), [](state::Ref ref) { return std::make_shared<AuthController>(ref); });

const state::Provider<qint64> sessionKeyProvider(
    QStringLiteral("sessionKeyProvider"),
    [](state::Ref ref) { return ref.select(authControllerProvider, [](const AuthState &s) { return s.sessionKey; }); },
    state::ProviderOptions{.identity = true});

} // namespace sovra
