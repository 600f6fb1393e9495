/*
 * Mirrors the session controller's state for views. The constructor follows the auth controller
 * and syncs once. Each sync refreshes the keyed account list, then compares the new state with the
 * copy last shown and emits only the signal groups whose fields changed, while getters read the
 * live state. Actions forward to the auth or company controller through `act`, which turns the
 * finished call, plus any failure the state now holds, into an ActionResult for QML.
 */
#include "SessionViewModel.h"

#include "core/auth/AuthController.h"
#include "core/api/models/QmlRecords.h"
#include "core/auth/CompanySessionController.h"
#include "core/storage/MailboxAddress.h"
#include "core/config/Env.h"
#include "core/i18n/LocaleProviders.h"

namespace sovra {

SessionViewModel::SessionViewModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent),
      m_accounts(new KeyedListModel<StoredAccount>([](const StoredAccount &a) { return mailboxKey(a.email()); }, this))
{
    // Without a container there is nothing to follow: the list stays empty and state() hands out
    // an empty static state.
    if (!attached())
        return;
    follow(authControllerProvider, [this] { sync(); });
    // The first sync fills the list and m_shown before any change arrives.
    sync();
}

namespace {

template<class T>
bool sameOptional(const std::optional<T> &a, const std::optional<T> &b)
{
    return a.has_value() == b.has_value() && (!a || *a == *b);
}

bool sameCompany(const std::optional<CompanySession> &a, const std::optional<CompanySession> &b)
{
    // Sessions compare by their JSON form, so any serialised field that differs counts as a
    // change.
    return a.has_value() == b.has_value() && (!a || a->toJson() == b->toJson());
}

bool sameChallenge(const std::optional<TwoFactorChallenge> &a, const std::optional<TwoFactorChallenge> &b)
{
    // Challenges count as the same while their challenge token is unchanged, so other fields
    // changing raise no signal.
    return a.has_value() == b.has_value() && (!a || a->challengeToken() == b->challengeToken());
}

std::optional<QString> nameOf(const AuthState &s)
{
    return s.account ? s.account->name() : std::nullopt;
}

} // namespace

void SessionViewModel::sync()
{
    const AuthState &now = state();
    m_accounts->setItems(now.accounts);
    // m_shown takes the new state and `before` keeps the old one. For example, busy going from
    // false to true with nothing else changed emits only progressChanged.
    const AuthState before = std::exchange(m_shown, now);
    // Every getter reads the state as it is now, so whichever signal a binding hears first
    // it sees the whole change.
    if (before.stage != now.stage || before.hasActiveMailbox() != now.hasActiveMailbox())
        emit stageChanged();
    if (before.busy != now.busy || !sameOptional(before.error, now.error) || before.notice != now.notice
        || !sameOptional(before.restoreError, now.restoreError))
        emit progressChanged();
    if (before.addingAccount != now.addingAccount || before.activeEmail != now.activeEmail
        || before.isManagerView() != now.isManagerView() || nameOf(before) != nameOf(now)
        || !sameCompany(before.company, now.company))
        emit identityChanged();
    if (!sameChallenge(before.challenge, now.challenge))
        emit challengeChanged();
}

SessionViewModel::Stage SessionViewModel::stage() const
{
    switch (state().stage) {
    case AuthStage::checking: return Checking;
    case AuthStage::loggedOut: return LoggedOut;
    case AuthStage::twoFactor: return TwoFactor;
    case AuthStage::loggedIn: return LoggedIn;
    }
    // Reached only for a stage value outside the enum, which is shown as Checking.
    return Checking;
}

const AuthState &SessionViewModel::state() const
{
    // One empty state shared by every detached model, so the returned reference stays valid.
    static const AuthState detached;
    return attached() ? read(authControllerProvider) : detached;
}

std::shared_ptr<AuthController> SessionViewModel::controller() const { return notifier(authControllerProvider); }
std::shared_ptr<CompanySessionController> SessionViewModel::companyController() const
{
    return read(companySessionProvider);
}

QVariant SessionViewModel::error() const { return state().error ? QVariant::fromValue(*state().error) : QVariant(); }

QString SessionViewModel::accountName() const
{
    if (state().account && state().account->name())
        return *state().account->name();
    return {};
}

QVariant SessionViewModel::restoreError() const
{
    return state().restoreError ? QVariant::fromValue(*state().restoreError) : QVariant();
}

bool SessionViewModel::errorIsRestoreFailure() const
{
    const AuthState &s = state();
    // Needs both a restore failure and an error whose code starts with "secure_store_". An error
    // without a code reads as "" and never matches.
    return s.restoreFailed() && s.error && s.error->code().value_or(QString()).startsWith(QLatin1String("secure_store_"));
}

QVariant SessionViewModel::company() const { return toVariant(state().company); }
QVariant SessionViewModel::challenge() const { return toVariant(state().challenge); }

QCoro::QmlTask SessionViewModel::act(QCoro::Task<void> call, std::optional<ApiError> AuthState::*failure)
{
    auto c = controller();
    auto texts = read(lProvider);
    // The lambda has no captures and takes its parameters by value, so they live in the coroutine
    // frame. The task stays valid after act returns and keeps the controller alive.
    return toQmlTask([](QCoro::Task<void> call, std::shared_ptr<AuthController> c, std::shared_ptr<const L> texts,
                        std::optional<ApiError> AuthState::*failure) -> QCoro::Task<ActionResult> {
        ActionResult r = co_await settle(std::move(call), texts);
        // The controller keeps a refused call's failure in its state for the screen.
        if (r.ok && c->state().*failure)
            r = ActionResult::failure(*(c->state().*failure));
        co_return r;
    }(std::move(call), c, texts, failure));
}

QCoro::QmlTask SessionViewModel::signIn(const QString &email, const QString &password)
{
    return act(controller()->login(email.trimmed(), password, Env::deviceName()));
}

QCoro::QmlTask SessionViewModel::signInCompany(const QString &email, const QString &password)
{
    // The same by-value pattern: the company controller and the trimmed strings are copied into
    // the coroutine frame, so the caller's references may go.
    return act([](std::shared_ptr<CompanySessionController> c, QString e, QString p) -> QCoro::Task<void> {
        co_await c->loginWithCorvana(e, p);
    }(companyController(), email.trimmed(), password));
}

QCoro::QmlTask SessionViewModel::registerCompany(const QString &companyName, const QString &email,
                                                 const QString &firstName, const QString &password,
                                                 const QString &phone, const QString &surname)
{
    return act([](std::shared_ptr<CompanySessionController> c, QString a, QString b, QString d, QString e, QString f,
                  QString g) -> QCoro::Task<void> { co_await c->registerWithCorvana(a, b, d, e, f, g); }(
        companyController(), companyName.trimmed(), email.trimmed(), firstName.trimmed(), password, phone.trimmed(),
        surname.trimmed()));
}

QCoro::QmlTask SessionViewModel::submitCode(const QString &code)
{
    // The code goes in the first slot and the recovery slot stays empty; submitRecoveryCode does
    // the reverse.
    return act(controller()->submitTwoFactor(code.trimmed(), std::nullopt));
}

QCoro::QmlTask SessionViewModel::submitRecoveryCode(const QString &code)
{
    return act(controller()->submitTwoFactor(std::nullopt, code.trimmed()));
}

QCoro::QmlTask SessionViewModel::switchAccount(const QString &email) { return act(controller()->switchTo(email)); }

QCoro::QmlTask SessionViewModel::signOut() { return act(controller()->logout()); }

// Judged by restoreError rather than error, so a retry that leaves its failure there resolves as
// failed.
QCoro::QmlTask SessionViewModel::retryRestore() { return act(controller()->retryRestore(), &AuthState::restoreError); }

// These return nothing to the view, which sees their effect only through the followed state and
// the signals sync emits.
void SessionViewModel::cancelTwoStep() { controller()->cancelTwoFactor(); }
void SessionViewModel::dismissError() { controller()->clearError(); }
void SessionViewModel::addAccount() { controller()->beginAddAccount(); }
void SessionViewModel::stopAddingAccount() { controller()->cancelAddAccount(); }

} // namespace sovra
