#include "CompanySessionController.h"

#include "L.h"
#include "core/auth/SessionProviders.h"
#include "core/api/CorvanaApi.h"
#include "core/api/SovraApi.h"
#include "core/auth/AuthController.h"
#include "core/config/Env.h"
#include "core/i18n/LocaleProviders.h"
#include "core/platform/AccountForgetters.h"
#include "core/storage/MailboxAddress.h"
#include "core/storage/SecureStore.h"

#include <QPointer>

namespace sovra {

CompanySessionController::CompanySessionController(state::Ref ref) : m_ref(std::move(ref)) {}

std::shared_ptr<AuthController> CompanySessionController::_auth() const
{
    return m_ref.notifier(authControllerProvider);
}

std::shared_ptr<SecureStore> CompanySessionController::_secureStore() const { return m_ref.read(secureStoreProvider); }
std::shared_ptr<SovraApi> CompanySessionController::_api() const { return m_ref.read(apiProvider); }

// --- storage -------------------------------------------------------------------------------

QCoro::Task<void> CompanySessionController::_store(std::optional<CompanySession> session)
{
    const std::optional<CompanySession> current = _auth()->state().company;
    // Counted before the write is queued: an answer checked after this point is dropped,
    // and one checked before it queued its own write ahead of this one.
    if (!(session && current && session->sameSessionAs(*current)))
        ++m_generation;
    co_await _secureStore()->writeCompany(std::move(session));
}

QCoro::Task<void> CompanySessionController::forget()
{
    const QPointer<CompanySessionController> self(this);
    const std::optional<CompanySession> ending = _auth()->state().company;
    co_await _store(std::nullopt);
    if (!self)
        co_return;
    // What the company view kept under the company's address (downloaded chat files) goes
    // with the session, as a mailbox's goes with the mailbox; a co-manager session works
    // under its mailbox, and an address that is also a stored mailbox keeps its data until
    // that mailbox leaves.
    if (!ending || ending->coManager() || ending->email().isEmpty())
        co_return;
    for (const StoredAccount &a : _auth()->state().accounts)
        if (sameMailbox(a.email(), ending->email()))
            co_return;
    forgetAccountData(m_ref.container(), ending->email());
}

// --- hosting sign-in -------------------------------------------------------------------------

QCoro::Task<bool> CompanySessionController::_signIn(std::function<QCoro::Task<QJsonObject>()> call,
                                                    QString typedEmail)
{
    const QPointer<CompanySessionController> self(this);
    auto auth = _auth();
    if (const std::optional<ApiError> refusal = auth->signInRefusal()) {
        auth->failBusy(*refusal);
        co_return false;
    }
    auth->beginBusy();
    try {
        const QJsonObject answer = co_await call();
        if (!self)
            co_return false;
        co_await _finishCorvana(answer, typedEmail);
        if (!self)
            co_return false;
        co_return true;
    } catch (...) {
        if (!self)
            co_return false;
        auth->failBusy(toApiError(std::current_exception(), *m_ref.read(lProvider)));
    }
    co_return false;
}

QCoro::Task<bool> CompanySessionController::loginWithCorvana(QString email, QString password)
{
    auto corvana = m_ref.read(corvanaApiProvider);
    co_return co_await _signIn([corvana, email, password]() { return corvana->login(email, password); }, email);
}

QCoro::Task<bool> CompanySessionController::registerWithCorvana(QString companyName, QString email, QString firstName,
                                                                QString password, QString phone, QString surname)
{
    auto corvana = m_ref.read(corvanaApiProvider);
    CorvanaRegistration r;
    r.companyName = companyName;
    r.email = email;
    r.language = m_ref.read(lProvider)->localeName();
    r.name = firstName;
    r.password = password;
    r.phone = phone;
    r.surname = surname;
    co_return co_await _signIn([corvana, r]() { return corvana->registerAccount(r); }, email);
}

QCoro::Task<void> CompanySessionController::_finishCorvana(QJsonObject answer, QString typedEmail)
{
    const QPointer<CompanySessionController> self(this);
    const std::optional<QString> jwt = CompanySession::hostingTokenOf(answer);
    if (!jwt)
        throw badResponseError(*m_ref.read(lProvider));
    const QJsonObject exchange = co_await _api()->corvanaLogin(Env::deviceName(), *jwt);
    if (!self)
        co_return;
    const std::optional<CompanySession> session = CompanySession::fromHostingSignIn(answer, exchange, typedEmail);
    if (!session)
        throw badResponseError(*m_ref.read(lProvider));
    co_await _store(session);
    if (!self)
        co_return;
    _auth()->openCompany(*session);
}

// --- upkeep ----------------------------------------------------------------------------------

QCoro::Task<void> CompanySessionController::refreshCompany(bool sync)
{
    const QPointer<CompanySessionController> self(this);
    auto auth = _auth();
    const std::optional<CompanySession> company = auth->state().company;
    if (!company)
        co_return;
    const quint64 generation = m_generation;
    // The session the refresh began with is still the one open: not signed out, expired,
    // deleted or replaced while the answer was on its way.
    const auto stillCurrent = [this, auth, generation, company]() {
        const std::optional<CompanySession> &now = auth->state().company;
        return generation == m_generation && now && now->sameSessionAs(*company);
    };
    try {
        const QList<CompanyDomain> domains = co_await apiWithToken(m_ref.container(), company->token())->companyDomains(sync);
        if (!self || !stillCurrent())
            co_return;
        const CompanySession updated = auth->state().company->copyWith({.domains = domains});
        co_await _secureStore()->writeCompany(updated);
        // An end that began during the write queued its own write after this one.
        if (!self || !stillCurrent())
            co_return;
        auth->putCompany(updated);
    } catch (const ApiError &) {
        // The old session stays.
    }
}

QCoro::Task<std::optional<ApiError>> CompanySessionController::openAsManager(QString email)
{
    const QPointer<CompanySessionController> self(this);
    auto auth = _auth();
    const std::shared_ptr<const L> texts = m_ref.read(lProvider);
    const std::optional<CompanySession> company = auth->state().company;
    if (!company)
        co_return std::nullopt;
    try {
        const QJsonObject answer = co_await apiWithToken(m_ref.container(), company->token())->openMemberMailbox(email);
        if (!self)
            co_return std::nullopt;
        // An answer without a token is a failure the caller sees.
        co_await auth->completeSignIn(answer, email, true);
        co_return std::nullopt;
    } catch (...) {
        co_return toApiError(std::current_exception(), *texts);
    }
}

// --- co-manager --------------------------------------------------------------------------------

QCoro::Task<std::optional<CompanySession>> CompanySessionController::coManagerFor(std::optional<QJsonObject> company,
                                                                                 QString email, QString token)
{
    const std::optional<CompanySession> current = _auth()->state().company;
    if (current && !current->coManager())
        co_return current; // a hosting session is never replaced
    if (company && company->value(QStringLiteral("co_manager")) == QJsonValue(true)) {
        const CompanySession session =
            CompanySession::coManagerOf(*company, email, current ? current->name() : std::nullopt, token);
        co_await _store(session);
        co_return session;
    }
    if (current && sameMailbox(current->email(), email)) {
        co_await _store(std::nullopt);
        co_return std::nullopt;
    }
    co_return current;
}

QCoro::Task<std::optional<CompanySession>> CompanySessionController::without(std::optional<QString> email)
{
    const std::optional<CompanySession> company = _auth()->state().company;
    if (company && company->coManager() && sameMailbox(company->email(), email.value_or(QString()))) {
        co_await _store(std::nullopt);
        co_return std::nullopt;
    }
    co_return company;
}

QCoro::Task<void> CompanySessionController::syncCoManager()
{
    auto auth = _auth();
    const std::optional<QString> active = auth->state().activeEmail;
    if (!active || auth->state().isManagerView())
        co_return;
    if (auth->state().company && !auth->state().company->coManager())
        co_return;
    // The controller goes with its holder's build (a sign-out, the end of a test) while the
    // profile loads; one that outlives its build (held by a caller) reads no holder of it.
    const QPointer<CompanySessionController> self(this);
    try {
        const AccountInfo profile = co_await _api()->me();
        if (!self || !m_ref.mounted())
            co_return;
        // The session holds the stored accounts: no read of protected storage.
        std::optional<StoredAccount> account;
        for (const StoredAccount &a : auth->state().accounts)
            if (sameMailbox(a.email(), *active))
                account = a;
        const std::optional<QString> &now = auth->state().activeEmail;
        if (!account || !now || !sameMailbox(*now, *active) || !sameMailbox(account->email(), *active))
            co_return;
        const std::optional<CompanySession> before = auth->state().company;
        const std::optional<CompanySession> session =
            co_await coManagerFor(profile.company(), account->email(), account->token());
        if (!self || !m_ref.mounted())
            co_return;
        const bool same = (!before && !session) || (before && session && before->toJson() == session->toJson());
        if (!same)
            auth->putCompany(session);
    } catch (...) {
    }
}

const state::Provider<std::shared_ptr<CompanySessionController>> companySessionProvider(
    QStringLiteral("companySessionProvider"),
    [](state::Ref ref) { return std::make_shared<CompanySessionController>(ref); });

} // namespace sovra
