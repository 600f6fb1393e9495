#include "AuthController.h"

#include "L.h"
#include "core/api/ApiProviders.h"
#include "core/api/CorvanaApi.h"
#include "core/api/SovraApi.h"
#include "core/api/models/FormatError.h"
#include "core/cache/MailStore.h"
#include "core/config/Env.h"
#include "core/i18n/LocaleProviders.h"
#include "core/networking/ApiClient.h"
#include "core/storage/SecureStore.h"

#include <QDebug>
#include <QJsonArray>
#include <QTimer>

namespace sovra {

namespace {

/// The answer's member as a non-empty text, or none.
std::optional<QString> nonEmptyText(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isString() && !v.toString().isEmpty())
        return v.toString();
    return std::nullopt;
}

std::optional<QJsonObject> objectOf(const QJsonValue &v)
{
    return v.isObject() ? std::optional<QJsonObject>(v.toObject()) : std::nullopt;
}

/// Runs a task without waiting for it; its failure is only logged.
void detach(QCoro::Task<void> task, const char *what)
{
    [](QCoro::Task<void> t, const char *w) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
        } catch (const std::exception &e) {
            qDebug().noquote() << "[sovra-auth]" << w << "failed:" << e.what();
        } catch (...) {
            qDebug().noquote() << "[sovra-auth]" << w << "failed";
        }
    }(std::move(task), what);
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
std::shared_ptr<CorvanaApi> AuthController::_corvana() const { return ref().read(corvanaApiProvider); }

ApiError AuthController::_unexpected() const
{
    return ApiError(ApiErrorKind::unknown, ref().read(lProvider)->errUnexpected());
}

ApiError AuthController::_badResponse() const
{
    return ApiError(ApiErrorKind::unknown, ref().read(lProvider)->errBadResponse());
}

qint64 AuthController::_nextKey()
{
    m_lastKey = std::max(m_lastKey, state().sessionKey) + 1;
    return m_lastKey;
}

// --- start -------------------------------------------------------------------------

QCoro::Task<void> AuthController::_restore()
{
    auto store = _store();
    // The install tag names this installation in the device name; it may come later.
    [](std::shared_ptr<SecureStore> s) -> QCoro::Task<void> {
        try {
            Env::setInstallTag(co_await s->installTag());
        } catch (...) {
        }
    }(store);

    QList<StoredAccount> accounts;
    std::optional<StoredAccount> active;
    std::optional<CompanySession> company;
    try {
        accounts = co_await store->readAccounts();
        active = co_await store->readActiveAccount();
        company = co_await store->readCompany();
    } catch (const std::exception &e) {
        qDebug().noquote() << "[sovra-auth] protected storage could not be read:" << e.what();
    }
    AuthChanges c;
    c.stage = (active || company) ? AuthStage::loggedIn : AuthStage::loggedOut;
    c.accounts = accounts;
    if (active) {
        c.activeEmail = active->email();
        c.account = accountInfoOf(active->email(), active->name());
    }
    if (company)
        c.company = company;
    setState(state().copyWith(c));
}

// --- mailbox sign-in -------------------------------------------------------------------

QCoro::Task<void> AuthController::login(QString email, QString password, QString deviceName)
{
    setState(state().copyWith({.busy = true, .clearError = true, .clearNotice = true}));
    try {
        const QJsonObject answer = co_await _api()->login(deviceName, email, password);
        if (answer.value(QStringLiteral("two_factor_required")) == QJsonValue(true)) {
            m_pendingEmail = email;
            setState(state().copyWith(
                {.stage = AuthStage::twoFactor, .challenge = TwoFactorChallenge::parse(answer), .busy = false}));
            co_return;
        }
        co_await _finish(answer, email);
    } catch (const ApiError &e) {
        setState(state().copyWith({.busy = false, .error = e}));
    } catch (...) {
        setState(state().copyWith({.busy = false, .error = _unexpected()}));
    }
}

QCoro::Task<void> AuthController::_finish(QJsonObject answer, QString email, bool managerView)
{
    const std::optional<QString> token = nonEmptyText(answer, QStringLiteral("token"));
    if (!token)
        throw _badResponse();
    const AccountInfo profile = AccountInfo::parse(answer);
    if (!profile.email().isEmpty())
        email = profile.email();

    auto store = _store();
    co_await store->upsert(StoredAccount(email, *token, profile.name(), managerView));
    if (!email.isEmpty() && !managerView)
        co_await store->writeEmail(email);
    // Every new sign-in re-arms the report of an ended session.
    _client()->resetSessionFlag();

    std::optional<CompanySession> company = state().company;
    if (!managerView)
        company = co_await _coManagerFrom(profile.company(), email, *token);

    const QList<StoredAccount> accounts = co_await store->readAccounts();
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

QCoro::Task<std::optional<CompanySession>> AuthController::_coManagerFrom(std::optional<QJsonObject> company,
                                                                          QString email, QString token)
{
    const std::optional<CompanySession> current = state().company;
    if (current && !current->coManager())
        co_return current; // a hosting session is never replaced
    if (company && company->value(QStringLiteral("co_manager")) == QJsonValue(true)) {
        const CompanySession session =
            CompanySession::coManagerOf(*company, email, current ? current->name() : std::nullopt, token);
        co_await _store()->writeCompany(session);
        co_return session;
    }
    if (current && current->email().compare(email, Qt::CaseInsensitive) == 0) {
        co_await _store()->writeCompany(std::nullopt);
        co_return std::nullopt;
    }
    co_return current;
}

QCoro::Task<void> AuthController::submitTwoFactor(std::optional<QString> code, std::optional<QString> recoveryCode)
{
    if (!state().challenge)
        co_return;
    setState(state().copyWith({.busy = true, .clearError = true}));
    try {
        const QJsonObject answer = co_await _api()->twoFactorChallenge(
            state().challenge->challengeToken(), code.value_or(QString()), recoveryCode.value_or(QString()));
        // The token belongs to the address typed at the sign-in that this step answers.
        QString email = m_pendingEmail;
        if (email.isEmpty())
            email = (co_await _store()->readEmail()).value_or(QString());
        co_await _finish(answer, email);
    } catch (const ApiError &e) {
        const QString code = e.code().value_or(QString());
        if (code == QLatin1String("two_factor_challenge_invalid") || code == QLatin1String("two_factor_challenge_expired"))
            setState(state().copyWith(
                {.stage = AuthStage::loggedOut, .busy = false, .error = e, .clearChallenge = true}));
        else
            setState(state().copyWith({.busy = false, .error = e}));
    } catch (...) {
        setState(state().copyWith({.busy = false, .error = _unexpected()}));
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

// --- several mailboxes -------------------------------------------------------------------

QCoro::Task<void> AuthController::switchTo(QString email)
{
    if (state().activeEmail && *state().activeEmail == email)
        co_return;
    std::optional<StoredAccount> entry;
    for (const StoredAccount &a : state().accounts)
        if (a.email().compare(email, Qt::CaseInsensitive) == 0) {
            entry = a;
            break;
        }
    if (!entry)
        co_return;
    co_await _store()->setActive(entry->email());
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
    if (company && company->coManager() && company->email().compare(entry->email(), Qt::CaseInsensitive) != 0)
        c.clearCompany = true;
    setState(state().copyWith(c));
    if (!entry->managerView())
        detach(syncCoManager(), "deriving the co-manager session");
}

QCoro::Task<void> AuthController::removeAccount(QString email)
{
    if (state().activeEmail && *state().activeEmail == email)
        co_return;
    auto store = _store();
    co_await store->remove(email);
    _forgetCache(email);
    const std::optional<CompanySession> company = co_await _companyWithout(email);
    const QList<StoredAccount> accounts = co_await store->readAccounts();
    AuthChanges c;
    c.accounts = accounts;
    if (company)
        c.company = company;
    else
        c.clearCompany = true;
    setState(state().copyWith(c));
}

QCoro::Task<void> AuthController::_dropActive(std::optional<QString> notice)
{
    auto store = _store();
    const std::optional<QString> dropped = state().activeEmail;
    std::optional<QString> next;
    if (dropped)
        next = co_await store->remove(*dropped);
    _client()->resetSessionFlag();
    if (dropped)
        _forgetCache(*dropped);
    const std::optional<CompanySession> company = co_await _companyWithout(dropped);

    AuthState fresh;
    fresh.notice = notice;
    fresh.sessionKey = _nextKey();
    fresh.company = company;
    if (!next) {
        fresh.stage = company ? AuthStage::loggedIn : AuthStage::loggedOut;
    } else {
        const QList<StoredAccount> accounts = co_await store->readAccounts();
        fresh.stage = AuthStage::loggedIn;
        fresh.accounts = accounts;
        fresh.activeEmail = next;
        for (const StoredAccount &a : accounts)
            if (a.email() == *next) {
                fresh.account = accountInfoOf(a.email(), a.name());
                break;
            }
    }
    setState(fresh);
}

QCoro::Task<std::optional<CompanySession>> AuthController::_companyWithout(std::optional<QString> email)
{
    const std::optional<CompanySession> company = state().company;
    if (company && company->coManager() && company->email().compare(email.value_or(QString()), Qt::CaseInsensitive) == 0) {
        co_await _store()->writeCompany(std::nullopt);
        co_return std::nullopt;
    }
    co_return company;
}

void AuthController::_forgetCache(const QString &email)
{
    try {
        const CacheForgetter forget = ref().read(cacheForgetterProvider);
        if (forget)
            forget(email);
    } catch (...) {
    }
}

QCoro::Task<void> AuthController::logout()
{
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
        co_await _dropActive();
    } catch (...) {
        failure = std::current_exception();
    }
    m_signingOut = false;
    _client()->resetSessionFlag();
    if (failure) {
        setState(state().copyWith({.busy = false}));
        std::rethrow_exception(failure);
    }
}

QCoro::Task<void> AuthController::logoutCompany()
{
    const std::optional<CompanySession> company = state().company;
    if (company && company->coManager()) {
        co_await _store()->writeCompany(std::nullopt);
        setState(state().copyWith({.clearCompany = true, .clearNotice = true}));
        co_return;
    }
    m_signingOut = true;
    std::exception_ptr failure;
    try {
        if (company && !company->token().isEmpty()) {
            try {
                co_await _api()->logout(company->token());
            } catch (...) {
            }
        }
        co_await _store()->writeCompany(std::nullopt);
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
    m_signingOut = false;
    _client()->resetSessionFlag();
    if (failure)
        std::rethrow_exception(failure);
}

void AuthController::sessionExpired()
{
    if (m_signingOut)
        return;
    if (!state().activeEmail) {
        // Only the company session was open: it ends, and the sign-in screen shows.
        detach([](AuthController *self) -> QCoro::Task<void> {
            co_await self->_store()->writeCompany(std::nullopt);
            AuthState fresh;
            fresh.stage = AuthStage::loggedOut;
            fresh.sessionKey = self->_nextKey(); // keys never go back, so no value repeats
            self->setState(fresh);
            self->_client()->resetSessionFlag();
        }(this), "ending the company session");
        return;
    }
    detach(_dropActive(), "dropping the expired mailbox");
}

QCoro::Task<void> AuthController::deleteAccount(bool company)
{
    const QString text = ref().read(lProvider)->accountDeleted();
    m_signingOut = true;
    std::exception_ptr failure;
    try {
        if (company) {
            const QString token = state().company ? state().company->token() : QString();
            co_await _api()->deleteAccount(token);
            co_await _store()->writeCompany(std::nullopt);
            if (!state().activeEmail) {
                AuthState fresh;
                fresh.stage = AuthStage::loggedOut;
                fresh.notice = text;
                fresh.sessionKey = _nextKey();
                setState(fresh);
            } else {
                setState(state().copyWith({.notice = text, .clearCompany = true}));
            }
        } else {
            co_await _api()->deleteAccount();
            co_await _dropActive(text);
        }
    } catch (const ApiError &) {
        failure = std::current_exception();
    } catch (...) {
        failure = std::make_exception_ptr(_unexpected());
    }
    m_signingOut = false;
    _client()->resetSessionFlag();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> AuthController::syncAccountName(AccountInfo profile)
{
    const QString name = profile.name().value_or(QString()).trimmed();
    const QString key = profile.email().toLower();
    if (name.isEmpty() || key.isEmpty())
        co_return;
    QList<StoredAccount> accounts = state().accounts;
    for (int i = 0; i < accounts.size(); ++i) {
        if (accounts[i].email().toLower() != key)
            continue;
        if (accounts[i].name() == name)
            co_return;
        accounts[i] = accounts[i].copyWith(name);
        AuthChanges c;
        c.accounts = accounts;
        if (state().activeEmail && state().activeEmail->toLower() == key)
            c.account = accountInfoOf(accounts[i].email(), name);
        setState(state().copyWith(c));
        try {
            co_await _store()->rename(accounts[i].email(), name);
        } catch (...) {
        }
        co_return;
    }
}

// --- company session -----------------------------------------------------------------------

QCoro::Task<bool> AuthController::_corvanaSignIn(std::function<QCoro::Task<QJsonObject>()> call, QString typedEmail)
{
    setState(state().copyWith({.busy = true, .clearError = true, .clearNotice = true}));
    try {
        const QJsonObject answer = co_await call();
        co_await _finishCorvana(answer, typedEmail);
        co_return true;
    } catch (const ApiError &e) {
        setState(state().copyWith({.busy = false, .error = e}));
    } catch (...) {
        setState(state().copyWith({.busy = false, .error = _unexpected()}));
    }
    co_return false;
}

QCoro::Task<bool> AuthController::loginWithCorvana(QString email, QString password)
{
    auto corvana = _corvana();
    co_return co_await _corvanaSignIn([corvana, email, password]() { return corvana->login(email, password); }, email);
}

QCoro::Task<bool> AuthController::registerWithCorvana(QString companyName, QString email, QString firstName,
                                                      QString password, QString phone, QString surname)
{
    auto corvana = _corvana();
    CorvanaRegistration r;
    r.companyName = companyName;
    r.email = email;
    r.language = ref().read(lProvider)->localeName();
    r.name = firstName;
    r.password = password;
    r.phone = phone;
    r.surname = surname;
    co_return co_await _corvanaSignIn([corvana, r]() { return corvana->registerAccount(r); }, email);
}

QCoro::Task<void> AuthController::_finishCorvana(QJsonObject answer, QString typedEmail)
{
    const std::optional<QString> jwt = nonEmptyText(answer, QStringLiteral("token"));
    if (!jwt)
        throw _badResponse();
    const QJsonObject user = answer.value(QStringLiteral("user")).toObject();
    const QJsonObject reply = co_await _api()->corvanaLogin(Env::deviceName(), *jwt);
    const std::optional<QString> token = nonEmptyText(reply, QStringLiteral("token"));
    if (!token)
        throw _badResponse();
    const QJsonObject company = reply.value(QStringLiteral("company")).toObject();

    CompanySession::Fields f;
    for (const QJsonValue &d : company.value(QStringLiteral("domains")).toArray())
        if (d.isObject())
            f.domains << CompanyDomain::parse(d.toObject());
    // Without an address in the answer the typed one is kept, so the session survives a restart.
    const QJsonValue userEmail = user.value(QStringLiteral("email"));
    f.email = userEmail.isString() && !userEmail.toString().isEmpty() ? userEmail.toString() : typedEmail;
    const QJsonValue fullName = user.value(QStringLiteral("full_name"));
    if (fullName.isString())
        f.name = fullName.toString();
    else
        f.name = (user.value(QStringLiteral("name")).toString() + QLatin1Char(' ') + user.value(QStringLiteral("surname")).toString()).trimmed();
    const QJsonValue companyName = company.value(QStringLiteral("name"));
    if (companyName.isString())
        f.company = companyName.toString();
    else if (user.value(QStringLiteral("company_name")).isString())
        f.company = user.value(QStringLiteral("company_name")).toString();
    const QJsonValue id = user.value(QStringLiteral("id"));
    if (id.isDouble())
        f.corvanaUserId = qint64(id.toDouble());
    else if (id.isString()) {
        bool ok = false;
        const qint64 n = id.toString().trimmed().toLongLong(&ok);
        if (ok)
            f.corvanaUserId = n;
    }
    f.coManager = false;
    f.jwt = *jwt;
    f.token = *token;
    const CompanySession session(std::move(f));
    co_await _store()->writeCompany(session);
    // A new sign-in re-arms the report of an ended session.
    _client()->resetSessionFlag();
    setState(state().copyWith({.company = session,
                               .stage = AuthStage::loggedIn,
                               .busy = false,
                               .addingAccount = false,
                               .sessionKey = _nextKey(),
                               .clearChallenge = true,
                               .clearError = true}));
}

QCoro::Task<void> AuthController::refreshCompany(bool sync)
{
    const std::optional<CompanySession> company = state().company;
    if (!company)
        co_return;
    try {
        const QList<CompanyDomain> domains = co_await _api()->companyDomains(sync, company->token());
        const CompanySession updated = company->copyWith({.domains = domains});
        co_await _store()->writeCompany(updated);
        setState(state().copyWith({.company = updated}));
    } catch (const ApiError &) {
        // The old session stays.
    }
}

QCoro::Task<std::optional<ApiError>> AuthController::openAsManager(QString email)
{
    const std::optional<CompanySession> company = state().company;
    if (!company)
        co_return std::nullopt;
    try {
        const QJsonObject answer = co_await _api()->openMemberMailbox(email, company->token());
        // An answer without a token is a failure the caller sees (thrown by _finish).
        co_await _finish(answer, email, true);
        co_return std::nullopt;
    } catch (const ApiError &e) {
        co_return e;
    } catch (...) {
        co_return _unexpected();
    }
}

QCoro::Task<void> AuthController::syncCoManager()
{
    const std::optional<QString> active = state().activeEmail;
    if (!active || state().isManagerView())
        co_return;
    if (state().company && !state().company->coManager())
        co_return;
    try {
        auto api = _api();
        const AccountInfo profile = co_await api->me();
        const std::optional<StoredAccount> account = co_await _store()->readActiveAccount();
        if (!account || state().activeEmail != active || account->email().compare(*active, Qt::CaseInsensitive) != 0)
            co_return;
        const std::optional<CompanySession> before = state().company;
        const std::optional<CompanySession> session = co_await _coManagerFrom(profile.company(), account->email(), account->token());
        const bool same = (!before && !session) || (before && session && before->toJson() == session->toJson());
        if (!same) {
            if (session)
                setState(state().copyWith({.company = session}));
            else
                setState(state().copyWith({.clearCompany = true}));
        }
    } catch (...) {
    }
}

// --- for views -------------------------------------------------------------------------------

void AuthController::signIn(const QString &email, const QString &password)
{
    detach(login(email.trimmed(), password, Env::deviceName()), "signing in");
}

void AuthController::signInCompany(const QString &email, const QString &password)
{
    [](AuthController *self, QString e, QString p) -> QCoro::Task<void> {
        co_await self->loginWithCorvana(e, p);
    }(this, email.trimmed(), password);
}

void AuthController::registerCompany(const QString &companyName, const QString &email, const QString &firstName,
                                     const QString &password, const QString &phone, const QString &surname)
{
    [](AuthController *self, QString a, QString b, QString c, QString d, QString e, QString f) -> QCoro::Task<void> {
        co_await self->registerWithCorvana(a, b, c, d, e, f);
    }(this, companyName.trimmed(), email.trimmed(), firstName.trimmed(), password, phone.trimmed(), surname.trimmed());
}

void AuthController::submitCode(const QString &code)
{
    detach(submitTwoFactor(code.trimmed(), std::nullopt), "the two-step answer");
}

void AuthController::submitRecoveryCode(const QString &code)
{
    detach(submitTwoFactor(std::nullopt, code.trimmed()), "the recovery code");
}

void AuthController::switchAccount(const QString &email)
{
    detach(switchTo(email), "switching account");
}

void AuthController::signOut()
{
    detach(logout(), "signing out");
}

// --- holders ---------------------------------------------------------------------------------

const state::Provider<CacheForgetter> cacheForgetterProvider(QStringLiteral("cacheForgetterProvider"), [](state::Ref) {
    return CacheForgetter([](const QString &email) {
        detach([](QString e) -> QCoro::Task<void> {
            auto store = co_await MailStore::open();
            if (store)
                co_await store->clearAccount(e);
        }(email), "clearing the mail cache of a mailbox");
    });
});

const state::NotifierProvider<AuthController> authControllerProvider(
    QStringLiteral("authControllerProvider"), [](state::Ref ref) { return std::make_shared<AuthController>(ref); });

const state::Provider<qint64> sessionKeyProvider(QStringLiteral("sessionKeyProvider"), [](state::Ref ref) {
    return ref.select(authControllerProvider, [](const AuthState &s) { return s.sessionKey; });
});


} // namespace sovra
