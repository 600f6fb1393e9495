/*
 * Keeps the deletion page's address in step with the session controller and runs the deletion
 * through it. The constructor records the session key and address, then follows the controller. A
 * changed key marks the page closed and asks it to close. Any other change rereads the address,
 * whose source (the company's email or the active mailbox's) setManager picks. deleteAccount and
 * mailUs hand QML a task. deleteNow holds busy while the controller answers and turns a failure
 * into errorText, unless the page closed meanwhile.
 */
#include "DeleteAccountModel.h"

#include "L.h"
#include "SupportDraft.h"
#include "core/auth/AuthController.h"
#include "BuildConfig.h"
#include "core/i18n/LocaleProviders.h"
#include "core/platform/UrlOpener.h"

#include <QPointer>
#include <QUrl>

namespace sovra {

DeleteAccountModel::DeleteAccountModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent)
{
    // Without an attached container nothing is read or followed: the address stays empty and
    // deleteNow returns early.
    if (!attached())
        return;
    m_key = read(authControllerProvider).sessionKey;
    readAddress();
    follow(authControllerProvider, [this] {
        // Once closed, later controller changes are ignored, so closeRequested is emitted at most
        // once.
        if (m_closed)
            return;
        if (read(authControllerProvider).sessionKey != m_key) {
            m_closed = true;
            Q_EMIT closeRequested();
            return;
        }
        readAddress();
    });
}

void DeleteAccountModel::readAddress()
{
    const AuthState &s = read(authControllerProvider);
    QString next;
    // A manager names the company's address, empty when there is no company; otherwise the active
    // mailbox's, empty when there is none.
    if (m_manager)
        next = s.company ? s.company->email() : QString();
    else
        next = s.activeEmail.value_or(QString());
    // An unchanged address emits nothing, so controller changes to other fields stay quiet.
    if (next == m_address)
        return;
    m_address = next;
    Q_EMIT addressChanged();
}

void DeleteAccountModel::setManager(bool manager)
{
    if (m_manager == manager)
        return;
    m_manager = manager;
    // Emitted before rereading because the manager property notifies through addressChanged too.
    // An unattached or closed model keeps its old address.
    Q_EMIT addressChanged();
    if (attached() && !m_closed)
        readAddress();
}

QString DeleteAccountModel::supportAddress() const { return QString::fromUtf8(build::kSupportAddress); }

void DeleteAccountModel::setConfirmed(bool confirmed)
{
    // The tick is frozen while a deletion runs, so canDelete cannot flip mid-request.
    if (m_busy || m_confirmed == confirmed)
        return;
    m_confirmed = confirmed;
    Q_EMIT confirmedChanged();
}

void DeleteAccountModel::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
    // canDelete depends on busy but notifies through confirmedChanged, so both signals go out.
    Q_EMIT confirmedChanged();
}

QCoro::QmlTask DeleteAccountModel::deleteAccount() { return toQmlTask(deleteNow(), this); }

QCoro::Task<ActionResult> DeleteAccountModel::deleteNow()
{
    if (!attached() || !canDelete() || m_closed)
        co_return ActionResult{};
    // The fallback text in the language of the moment the user asked.
    const std::shared_ptr<const L> texts = read(lProvider);
    // Busy first: canDelete turns false, so a second tap returns early before another request
    // starts.
    setBusy(true);
    if (!m_errorText.isEmpty()) {
        m_errorText.clear();
        Q_EMIT errorChanged();
    }
    const std::shared_ptr<AuthController> auth = notifier(authControllerProvider);
    // The model can be destroyed while the request is awaited; the guard lets the coroutine return
    // without touching it.
    QPointer<DeleteAccountModel> self(this);
    ActionResult result = co_await settle(auth->deleteAccount(m_manager, m_address), texts);
    if (!self)
        co_return result;
    if (result.ok)
        co_return result; // busy stays: the page goes
    // The identity changed while waiting: busy is cleared, no error is shown and the result is not
    // ok.
    if (m_closed) {
        setBusy(false);
        co_return ActionResult{};
    }
    setBusy(false);
    m_errorText = result.error ? result.error->message() : texts->errUnexpected();
    Q_EMIT errorChanged();
    co_return result;
}

QCoro::QmlTask DeleteAccountModel::mailUs()
{
    if (attached()) {
        const QString link = supportDraftUrl(supportAddress(), m_address);
        try {
            if (const std::shared_ptr<UrlOpener> opener = read(urlOpenerProvider))
                opener->open(QUrl::fromEncoded(link.toLatin1(), QUrl::StrictMode));
        } catch (...) {
            // No mail program: nothing is shown.
        }
    }
    // Resolves at once with success, whatever the opener did.
    return toQmlTask([]() -> QCoro::Task<ActionResult> { co_return ActionResult::success(); }(), this);
}

} // namespace sovra
