/*
 * Drives the two-factor page through its views: loading, failed, intro or on, enrolment with a
 * key, and recovery codes shown once. start enrols and keeps the secret and codes, confirm sends a
 * six-digit code and moves the codes out for display, and disable turns it off and asks the page
 * to close. Every request passes through finishStep, which clears busy, sets the error and drops
 * the answer if the page went or the session key changed. Secrets are overwritten by wipe when
 * dropped on a session change, on finish and on destruction.
 */
#include "TwoFactorSetupModel.h"

#include "features/settings/SecurityProviders.h"

#include "core/api/SovraApi.h"
#include "core/auth/AuthController.h"
#include "core/auth/SessionProviders.h"
#include "core/errors/ApiError.h"
#include "core/i18n/LocaleProviders.h"
#include "core/platform/Clipboard.h"
#include "core/widgets/states/SnackHost.h"

#include "L.h"

namespace sovra {

namespace {

/// Overwrites a secret's characters before its memory goes back (a text still shared with
/// another holder is only let go).
void wipe(QString &secret)
{
    // Filling a shared text would detach it and overwrite only a fresh copy, so the reference is
    // just released instead.
    if (!secret.isEmpty() && !secret.isDetached())
        secret = QString();
    else
        secret.fill(QChar(u'\0'));
    // After filling with zeros the length is set to zero, so the text reads empty.
    secret.clear();
}

void wipe(QStringList &secrets)
{
    for (QString &s : secrets)
        wipe(s);
    secrets.clear();
}

bool isSixDigits(const QString &code)
{
    // Only six ASCII digits pass: "1234567" fails on size, "12345a" on the 'a'.
    if (code.size() != 6)
        return false;
    for (const QChar c : code)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

TwoFactorSetupModel::TwoFactorSetupModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container)
{
    if (!m_container)
        return;
    // The key is captured now, so the follow below can tell a different identity from a repeated
    // notification.
    m_sessionKey = m_container->read(sessionKeyProvider);
    follow(sessionKeyProvider, [this] {
        if (m_container->read(sessionKeyProvider) == m_sessionKey)
            return;
        // Another identity: nothing of the previous one stays, and the page goes.
        m_sessionKey = m_container->read(sessionKeyProvider);
        // The secrets are cleared first, then the error and busy are reset, the view is re-read
        // for the new identity and the page is asked to close.
        dropSecrets();
        setError({});
        setBusy(false);
        readStatus();
        emit closeRequested();
    });
    follow(twoFactorProvider, [this] { readStatus(); });
    follow(authControllerProvider, [this] { readStatus(); });
    follow(lProvider, [this] { readStatus(); });
    readStatus();
}

TwoFactorSetupModel::~TwoFactorSetupModel()
{
    // Destruction wipes the secrets and reloads the status for the settings rows.
    dropSecrets();
    if (m_container)
        m_container->invalidate(twoFactorProvider);
}

bool TwoFactorSetupModel::readOnly() const
{
    // The manager view makes the page read-only, and mayAct then refuses every request.
    return m_container && m_container->read(authControllerProvider).isManagerView();
}

void TwoFactorSetupModel::dropSecrets()
{
    // had is read before clearing, so the view is recomputed only when it was on enrolment or
    // codes.
    const bool had = m_enrolling || m_showCodes;
    wipe(m_secret);
    wipe(m_enrolledCodes);
    wipe(m_codes);
    m_enrolling = false;
    m_showCodes = false;
    if (had)
        readStatus();
}

void TwoFactorSetupModel::readStatus()
{
    if (!m_container)
        return;
    const std::shared_ptr<const L> l = m_container->read(lProvider);
    View view = Loading;
    QString statusError;
    QString hint;
    // Codes take precedence over enrolment, and both over the provider's status.
    if (m_showCodes) {
        view = Codes;
    } else if (m_enrolling) {
        view = Enrolment;
    } else {
        const state::AsyncValue<TwoFactorStatus> &v = state::currentValue(*m_container, twoFactorProvider);
        // A reload that still has an earlier value keeps showing it instead of the loading view.
        if (v.isLoading && !v.hasValue()) {
            view = Loading;
        } else if (v.hasError()) {
            view = StatusFailed;
            try {
                std::rethrow_exception(v.error);
            } catch (const ApiError &e) {
                statusError = e.message();
            } catch (...) {
                statusError = l->tfaStatusFailed();
            }
        } else if (v.hasValue()) {
            view = v.value->enabled() ? On : Intro;
            // The hint is the "on" text followed by the count of recovery codes left.
            hint = l->tfaOnHint() + l->secCodesLeft(v.value->recoveryCodesRemaining());
        }
    }
    m_view = view;
    m_statusError = statusError;
    m_onHint = hint;
    emit viewChanged();
}

void TwoFactorSetupModel::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void TwoFactorSetupModel::setError(const QString &error)
{
    if (m_error == error)
        return;
    m_error = error;
    emit errorChanged();
}

bool TwoFactorSetupModel::mayAct() const
{
    return m_container && !m_busy && !readOnly();
}

QCoro::QmlTask TwoFactorSetupModel::start()
{
    return toQmlTask(startNow(), this);
}

QCoro::Task<ActionResult> TwoFactorSetupModel::startNow()
{
    if (!mayAct())
        co_return ActionResult{};
    setBusy(true);
    setError({});
    std::optional<TwoFactorEnrollment> enrolment;
    // finishStep takes a Task<void>, so the enrolment is written out through the pointer to the
    // local.
    auto ask = [](std::shared_ptr<SovraApi> api, std::optional<TwoFactorEnrollment> *out) -> QCoro::Task<void> {
        out->emplace(co_await api->enroll2fa());
    };
    const std::shared_ptr<SovraApi> api = m_container->read(apiProvider);
    QPointer<TwoFactorSetupModel> self(this);
    const Stepped step = co_await finishStep(ask(api, &enrolment));
    // Nothing from a dropped or failed answer is kept.
    if (!self || !step.proceed) {
        enrolment.reset();
        co_return step.result;
    }
    // The secret and the codes are copied out and the enrolment is released at once.
    m_secret = enrolment->secret();
    m_enrolledCodes = enrolment->recoveryCodes();
    enrolment.reset();
    m_enrolling = true;
    readStatus();
    co_return step.result;
}

QCoro::QmlTask TwoFactorSetupModel::confirm(const QString &code)
{
    return toQmlTask(confirmNow(code), this);
}

QCoro::Task<ActionResult> TwoFactorSetupModel::confirmNow(QString code)
{
    // Enter while a step runs does nothing: a second confirmation would be refused after the
    // first one succeeded and cover the codes with its failure.
    if (!mayAct() || !m_enrolling || !isSixDigits(code))
        co_return ActionResult{};
    setBusy(true);
    setError({});
    const std::shared_ptr<SovraApi> api = m_container->read(apiProvider);
    QPointer<TwoFactorSetupModel> self(this);
    const Stepped step = co_await finishStep(api->confirm2fa(code));
    // The local copy of the code is overwritten once the request is done, whatever the outcome.
    wipe(code);
    if (!self || !step.proceed)
        co_return step.result;
    // The key is done with; the codes show once.
    wipe(m_secret);
    // The codes move to m_codes for display only once, and the enrolment list is emptied.
    m_codes = m_enrolledCodes;
    m_enrolledCodes = QStringList();
    m_enrolling = false;
    m_showCodes = true;
    readStatus();
    // The status reloads, so the page shows "on" after finish.
    if (m_container)
        m_container->invalidate(twoFactorProvider);
    co_return step.result;
}

QCoro::QmlTask TwoFactorSetupModel::disable(const QString &password)
{
    return toQmlTask(disableNow(password), this);
}

QCoro::Task<ActionResult> TwoFactorSetupModel::disableNow(QString password)
{
    if (!mayAct())
        co_return ActionResult{};
    setBusy(true);
    const std::shared_ptr<SovraApi> api = m_container->read(apiProvider);
    QPointer<TwoFactorSetupModel> self(this);
    const Stepped step = co_await finishStep(api->disable2fa(password));
    // The password copy is overwritten after the request, on either outcome.
    wipe(password);
    if (!self || !step.proceed)
        co_return step.result;
    if (m_container)
        m_container->invalidate(twoFactorProvider);
    // Disabling closes the page at once rather than showing a new view.
    emit closeRequested();
    co_return step.result;
}

QCoro::Task<TwoFactorSetupModel::Stepped> TwoFactorSetupModel::finishStep(QCoro::Task<void> request)
{
    QPointer<TwoFactorSetupModel> self(this);
    // The key is captured before the await, so an identity switch during the request is detected.
    const qint64 key = m_sessionKey;
    ActionResult result = co_await settle(std::move(request), m_container->read(lProvider));
    // The page went or its identity changed: the answer is left alone.
    if (!self || self->m_sessionKey != key)
        co_return Stepped{std::move(result), false};
    self->setBusy(false);
    if (!result.ok) {
        // On failure busy is already off, and the error text is shown on the page.
        self->setError(result.error->message());
        co_return Stepped{std::move(result), false};
    }
    co_return Stepped{std::move(result), true};
}

void TwoFactorSetupModel::copy(const QString &text, const QString &said)
{
    if (!m_container || text.isEmpty())
        return;
    // The key or codes go to the clipboard through setSecretText, followed by a snack bar keyed
    // "twoFactor".
    m_container->read(clipboardProvider)->setSecretText(text);
    SnackRequest request;
    request.text = said;
    request.key = QStringLiteral("twoFactor");
    m_container->read(snackHostProvider)->show(std::move(request));
}

void TwoFactorSetupModel::copyKey()
{
    if (m_enrolling && m_container)
        copy(m_secret, m_container->read(lProvider)->tfaKeyCopied());
}

void TwoFactorSetupModel::copyCodes()
{
    if (!m_showCodes || !m_container)
        return;
    // The joined codes, one per line, are a secret themselves, so that copy is wiped after use.
    QString all = m_codes.join(u'\n');
    copy(all, m_container->read(lProvider)->tfaCodesCopied());
    wipe(all);
}

void TwoFactorSetupModel::finish()
{
    // Finishing wipes the codes and moves the view back to the status.
    dropSecrets();
}

} // namespace sovra
