/*
 * Drives the password change page. checkPasswordForm checks the fields locally, saveNow sends the
 * request through settle and keeps a refusal in m_error, and the getters decide whether a field or
 * the banner shows it. A follow compares the session key with the one read at construction; on the
 * first change it sets m_closed and emits closeRequested once. After that, saveNow returns not ok,
 * and late answers change nothing shown.
 */
#include "ChangePasswordModel.h"

#include "L.h"
#include "core/auth/AuthController.h"
#include "core/auth/SessionProviders.h"
#include "core/i18n/LocaleProviders.h"

#include <QPointer>

namespace sovra {

namespace {

// These names are both the request body keys and the keys under which the service's field errors
// are looked up.
const QString kCurrent = QStringLiteral("current_password");
const QString kNew = QStringLiteral("new_password");

} // namespace

PasswordFormCheck checkPasswordForm(const L &l, const QString &current, const QString &fresh, const QString &repeat)
{
    PasswordFormCheck c;
    if (current.isEmpty())
        c.current = l.pwdEnterCurrent();
    // For example, "1234567" (7 units) fails and "12345678" passes.
    if (fresh.size() < 8)
        c.fresh = l.pwdTooShort();
    if (repeat != fresh)
        c.repeat = l.pwdMismatch();
    return c;
}

ChangePasswordModel::ChangePasswordModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container)
{
    // Unattached: no key and no follow, and saveNow returns at once.
    if (!attached())
        return;
    m_key = read(authControllerProvider).sessionKey;
    follow(authControllerProvider, [this] {
        // m_closed makes the close request fire only once.
        if (m_closed || read(authControllerProvider).sessionKey == m_key)
            return;
        m_closed = true;
        Q_EMIT closeRequested();
    });
}

QString ChangePasswordModel::bannerText() const
{
    // The banner stays empty when the error is shown under one of the two fields, so it never
    // shows twice.
    if (!m_error || m_error->shownAt({kCurrent, kNew}))
        return {};
    return m_error->message();
}

// A check's text replaces the service's under its field; a field that passed keeps it.
QString ChangePasswordModel::currentError() const
{
    if (!m_check.current.isEmpty())
        return m_check.current;
    return m_error ? m_error->field(kCurrent).value_or(QString()) : QString();
}

QString ChangePasswordModel::newError() const
{
    if (!m_check.fresh.isEmpty())
        return m_check.fresh;
    return m_error ? m_error->field(kNew).value_or(QString()) : QString();
}

void ChangePasswordModel::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

QCoro::QmlTask ChangePasswordModel::save(const QString &current, const QString &fresh, const QString &repeat)
{
    return toQmlTask(saveNow(current, fresh, repeat), this);
}

QCoro::Task<ActionResult> ChangePasswordModel::saveNow(QString current, QString fresh, QString repeat)
{
    // The busy guard keeps a second tap from sending a second request.
    if (!attached() || m_busy || m_closed)
        co_return ActionResult{};
    const std::shared_ptr<const L> texts = read(lProvider);
    m_check = checkPasswordForm(*texts, current, fresh, repeat);
    // Failed checks show their texts and send nothing.
    if (!m_check.passes()) {
        Q_EMIT shownChanged();
        co_return ActionResult{};
    }
    // The previous refusal is cleared before the new request.
    m_error.reset();
    setBusy(true);
    Q_EMIT shownChanged();

    const std::shared_ptr<SovraApi> api = read(apiProvider);
    JsonBody body{{kCurrent, current}, {kNew, fresh}, {QStringLiteral("new_password_confirmation"), repeat}};
    // The QPointer tells whether the model was deleted during the await, before any member is
    // touched.
    QPointer<ChangePasswordModel> self(this);
    ActionResult result = co_await settle(api->changePassword(std::move(body)), texts);
    if (!self)
        co_return ActionResult{};
    setBusy(false);
    // After closing, busy still drops, but the result and error are discarded.
    if (m_closed)
        co_return ActionResult{};
    if (!result.ok) {
        m_error = result.error;
        Q_EMIT shownChanged();
        co_return result;
    }
    // The language is read again, so the success text uses the current language.
    co_return ActionResult::success(read(lProvider)->pwdChanged());
}

} // namespace sovra
