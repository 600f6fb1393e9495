// The mailboxes view model's access to a person's mailbox: a new password, and opening the
// mailbox in the manager view or with its password.
#include "MailboxesModel.h"

#include "MailboxTasks.h"

#include "core/api/SovraApi.h"
#include "core/auth/AuthController.h"
#include "core/auth/CompanySessionController.h"
#include "core/auth/SessionProviders.h"
#include "core/config/Env.h"
#include "core/errors/ApiError.h"

#include "L.h"

namespace sovra {

using mailboxtasks::into;
using mailboxtasks::wipe;

QCoro::QmlTask MailboxesModel::changePassword(const QString &email, const QString &password)
{
    // Hands the coroutine to QML as an awaitable task tied to this object; changePasswordNow does
    // the work.
    return toQmlTask(changePasswordNow(email, password), this);
}

QCoro::Task<ActionResult> MailboxesModel::changePasswordNow(QString email, QString password)
{
    // With the container gone nothing is sent and the call resolves as a success.
    if (!m_container)
        co_return ActionResult::success();
    const std::shared_ptr<const L> l = texts();
    // Checked before any request, by the rule the dialog's Save uses, so a short password fails as
    // a validation error without going busy.
    if (!passwordAcceptable(password)) {
        // Never sent; the dialog keeps it from here.
        co_return ActionResult::failure(ApiError(ApiErrorKind::validation, l->newMbxPasswordShort()));
    }
    QPointer<MailboxesModel> self(this);
    const Stamp at = stamp();
    qint64 closed = 0;
    // The lambda captures by reference, which holds because send awaits the request before this
    // frame goes on; `into` stores the service's returned count in `closed`.
    const Sent sent = co_await send([&](SovraApi &api, const QString &corvana) {
        return into(api.memberPassword(email, password, corvana), &closed);
    });
    const ActionResult &result = sent.result;
    // Not current means the page went or the session changed: the answer is returned, but nothing
    // here is touched.
    if (!sent.current || !result.ok)
        co_return result;
    // operator[] adds an empty entry for a new address; an earlier password is wiped before insert
    // replaces it.
    if (QString &old = self->m_credentials[email]; !old.isEmpty())
        wipe(old);
    self->m_credentials.insert(email, password);
    self->snack(l->mbxPasswordChanged(int(closed)));
    // The reload suspends, so page and session are checked again before the dialog opens; a change
    // meanwhile skips it.
    co_await self->reloadNow();
    if (self && self->stamp() == at)
        self->showCredentials(email, password, true);
    co_return result;
}

QCoro::QmlTask MailboxesModel::enterMailbox(const QString &email)
{
    return toQmlTask(enterNow(email), this);
}

QCoro::Task<ActionResult> MailboxesModel::enterNow(QString email)
{
    if (!m_container)
        co_return ActionResult::success();
    // The manager view needs a company session; without one the session error is both shown and
    // returned.
    if (!m_container->read(authControllerProvider).company) {
        snack(noSession().message());
        co_return ActionResult::failure(noSession());
    }
    QPointer<MailboxesModel> self(this);
    const std::shared_ptr<CompanySessionController> company = m_container->read(companySessionProvider);
    const std::shared_ptr<const L> l = texts();
    setBusy(+1);
    const std::optional<ApiError> failure = co_await company->openAsManager(email);
    // The page went while waiting: the outcome is still returned, but busy and signals are left
    // alone.
    if (!self)
        co_return failure ? ActionResult::failure(*failure) : ActionResult::success();
    self->setBusy(-1);
    if (!failure) {
        // The mailbox is the active account now: the root view shows it.
        emit self->mailboxOpened();
        co_return ActionResult::success();
    }
    // The person is unknown to the app: after a note, the password sign-in takes over with the
    // remembered password, or asks for one.
    if (failure->code() == QStringLiteral("not_in_sovra")) {
        self->snack(l->mbxNotInSovra());
        co_return co_await self->openMailNow(email, std::nullopt);
    }
    self->snack(failure->message());
    co_return ActionResult::failure(*failure);
}

QCoro::QmlTask MailboxesModel::openShownMail()
{
    // Copied first: closeCredentials wipes m_shownPassword, and since these copies share its
    // buffer, wipe only drops the member's reference, so `password` keeps the text.
    const QString address = m_shownAddress;
    const QString password = m_shownPassword;
    closeCredentials();
    return toQmlTask(openMailNow(address, password), this);
}

QCoro::QmlTask MailboxesModel::signInWithPassword(const QString &email, const QString &password)
{
    if (password.isEmpty()) {
        // Confirmed with nothing typed: nothing happens.
        auto nothing = []() -> QCoro::Task<ActionResult> { co_return ActionResult::success(); };
        return toQmlTask(nothing(), this);
    }
    return toQmlTask(openMailNow(email, password), this);
}

QCoro::Task<ActionResult> MailboxesModel::openMailNow(QString email, std::optional<QString> password)
{
    if (!m_container || email.isEmpty())
        co_return ActionResult::success();
    // An explicit password wins over the remembered one; when the chosen one is empty (for example
    // openShownMail with nothing shown), the dialog is asked for instead.
    QString secret = password ? *password : m_credentials.value(email);
    if (secret.isEmpty()) {
        emit passwordNeeded(email);
        co_return ActionResult::success();
    }
    QPointer<MailboxesModel> self(this);
    // Guarded apart from the page because the auth state is read from the container after the
    // login.
    QPointer<state::Container> container = m_container;
    const std::shared_ptr<AuthController> auth = m_container->notifier(authControllerProvider);
    setBusy(+1);
    co_await auth->login(email, secret, Env::deviceName());
    // The local copy is wiped once the login has been awaited; while still shared with
    // m_credentials it is only released.
    wipe(secret);
    if (!self || !container)
        co_return ActionResult::success();
    self->setBusy(-1);
    const AuthState &now = container->read(authControllerProvider);
    // Reaching the two-factor stage counts as opened even with an error set, since the next screen
    // is that check.
    if (!now.error || now.stage == AuthStage::twoFactor) {
        emit self->mailboxOpened();
        co_return ActionResult::success();
    }
    const ApiError error = *now.error;
    self->snack(error.message());
    // The error is copied, then cleared from the auth state, so only this page's snack reports it.
    auth->clearError();
    co_return ActionResult::failure(error);
}

} // namespace sovra
