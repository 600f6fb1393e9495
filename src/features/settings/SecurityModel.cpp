/*
 * Turns the two-step status and session holders into the security page's state and runs the
 * close-session actions. The constructor follows both holders, the controller and the language.
 * Each change reruns readTwoFactor or readSessions, which derive a view value, its text and the
 * rows; readTwoFactor emits only on a change, readSessions always emits. revoke and revokeOthers
 * mark their work busy and go through closing. closing settles the request and, if the session key
 * is unchanged, reloads the list or shows a snack. m_closing and m_closed carry a closed session's
 * busy state across reloads until the service stops listing it.
 */
#include "SecurityModel.h"

#include "features/settings/SecurityProviders.h"

#include "core/api/SovraApi.h"
#include "core/auth/AuthController.h"
#include "core/auth/SessionProviders.h"
#include "core/errors/ApiError.h"
#include "core/i18n/LocaleProviders.h"
#include "core/widgets/states/SnackHost.h"

#include "L.h"

namespace sovra {

namespace {

/// The message of a failed load: the ApiError's own, else `fallback`.
QString loadFailure(const std::exception_ptr &error, const QString &fallback)
{
    // The stored exception is rethrown so its type can be matched: an ApiError gives its message,
    // anything else gives the fallback.
    try {
        std::rethrow_exception(error);
    } catch (const ApiError &e) {
        return e.message();
    } catch (...) {
        return fallback;
    }
}

} // namespace

SecurityModel::SecurityModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container),
      m_rows(new KeyedListModel<SessionRow>([](const SessionRow &r) { return r.id; }, this))
{
    follow(twoFactorProvider, [this] { readTwoFactor(); });
    follow(sessionsProvider, [this] { readSessions(); });
    // The controller only affects twoFactorOpens (the manager view), so its change just re-emits.
    follow(authControllerProvider, [this] { emit twoFactorChanged(); });
    // A language change rereads both, since their texts come from L.
    follow(lProvider, [this] {
        readTwoFactor();
        readSessions();
    });
    // Read once now so the page starts from whatever the holders already have.
    readTwoFactor();
    readSessions();
}

KeyedListModelBase *SecurityModel::sessions() const
{
    return m_rows;
}

const QList<SessionRow> &SecurityModel::rows() const
{
    return m_rows->items();
}

bool SecurityModel::twoFactorOpens() const
{
    // No container, a status still loading, or a failed status keeps the row from opening. On,
    // Unfinished and Off open it outside the manager view.
    if (!m_container || m_twoFactorView == Checking || m_twoFactorView == StatusFailed)
        return false;
    return !m_container->read(authControllerProvider).isManagerView();
}

void SecurityModel::readTwoFactor()
{
    if (!m_container)
        return;
    const std::shared_ptr<const L> l = m_container->read(lProvider);
    const state::AsyncValue<TwoFactorStatus> &v = state::currentValue(*m_container, twoFactorProvider);
    TwoFactorView view = Checking;
    QString text = l->tfaChecking();
    // While a reload runs, the view stays Checking even if an older value or error is held, so a
    // refresh shows the checking text.
    if (v.hasError() && !v.isLoading) {
        view = StatusFailed;
        text = loadFailure(v.error, l->tfaStatusFailed());
    } else if (v.hasValue() && !v.isLoading) {
        const TwoFactorStatus &s = *v.value;
        if (s.enabled()) {
            view = On;
            text = l->secActiveWithCodes(s.recoveryCodesRemaining());
        } else if (s.pending()) {
            view = Unfinished;
            text = l->tfaUnfinished();
        } else {
            view = Off;
            text = l->settingsOff();
        }
    }
    // The same view and text emit nothing.
    if (view == m_twoFactorView && text == m_twoFactorText)
        return;
    m_twoFactorView = view;
    m_twoFactorText = text;
    emit twoFactorChanged();
}

void SecurityModel::readSessions()
{
    if (!m_container)
        return;
    const std::shared_ptr<const L> l = m_container->read(lProvider);
    const state::AsyncValue<QList<QJsonObject>> &v = state::currentValue(*m_container, sessionsProvider);
    // A reload keeps the rows it replaces on screen.
    if (v.hasValue()) {
        // A closed session stays busy until a list without it is here: its row never turns
        // into a button again, and the rows below move up only once it has gone.
        if (!v.isLoading && !m_closed.isEmpty()) {
            // The ids the settled list holds, in the same text form as the set entries.
            QSet<QString> listed;
            for (const QJsonObject &session : *v.value)
                listed.insert(sessionIdText(session.value(u"id")));
            // Example: m_closed = {a} and the reload lists b and c. a leaves both sets and its row
            // is gone. Had the list still held a, it would stay busy until a later reload.
            for (auto it = m_closed.begin(); it != m_closed.end();) {
                if (listed.contains(*it)) {
                    ++it;
                    continue;
                }
                m_closing.remove(*it);
                it = m_closed.erase(it);
            }
        }
        m_sessionsView = List;
        m_sessionsError.clear();
        // m_closing is passed in so the rows of sessions being closed come out busy. The clock is
        // read on every rebuild for the "ago" texts.
        m_rows->setItems(sessionRows(*v.value, m_container->read(sessionClockProvider)(), *l, m_closing));
    } else {
        // Nothing of this identity is held: no row of another may stay to be closed.
        m_rows->setItems({});
        m_closing.clear();
        m_closed.clear();
        // Only a settled error shows Failed; a first load, or a reload after a failure, shows
        // Loading.
        if (v.hasError() && !v.isLoading) {
            m_sessionsView = Failed;
            m_sessionsError = loadFailure(v.error, l->secSessionsFailed());
        } else {
            m_sessionsView = Loading;
        }
    }
    emit sessionsChanged();
}

void SecurityModel::refreshTwoFactor()
{
    // Invalidating makes the holder load again; the constructor's follow then rereads the row.
    if (m_container)
        m_container->invalidate(twoFactorProvider);
}

void SecurityModel::snack(const QString &text)
{
    if (!m_container)
        return;
    const std::shared_ptr<SnackHost> host = m_container->read(snackHostProvider);
    // The snack showing is hidden first so the new failure replaces it.
    host->hide();
    SnackRequest request;
    request.text = text;
    request.key = QStringLiteral("security");
    host->show(std::move(request));
}

QCoro::Task<ActionResult> SecurityModel::closing(QCoro::Task<void> request, std::function<void(bool)> ended)
{
    QPointer<SecurityModel> self(this);
    // The key and texts are taken before awaiting, so the answer is judged against the identity
    // that sent it.
    QPointer<state::Container> container = m_container;
    const qint64 key = m_container->read(sessionKeyProvider);
    const std::shared_ptr<const L> l = m_container->read(lProvider);
    ActionResult result = co_await settle(std::move(request), l);
    if (!self || !container)
        co_return result;
    // ended runs whenever model and container survive, even for a stale answer, so the busy marks
    // the action set are released.
    ended(result.ok);
    // An answer for an identity that is no longer current changes nothing.
    if (container->read(sessionKeyProvider) != key)
        co_return result;
    // Success reloads the list; readSessions lifts the closed row's busy mark once the reload no
    // longer lists it.
    if (result.ok)
        container->invalidate(sessionsProvider);
    else
        self->snack(result.error->message());
    co_return result;
}

QCoro::QmlTask SecurityModel::revoke(const QString &id)
{
    return toQmlTask(revokeNow(id), this);
}

QCoro::Task<ActionResult> SecurityModel::revokeNow(QString id)
{
    // A session already closing returns not ok without a second request.
    if (!m_container || m_closing.contains(id))
        co_return ActionResult{};
    m_closing.insert(id);
    // Reread now so the row turns busy before the request goes out.
    readSessions();
    const std::shared_ptr<SovraApi> api = m_container->read(apiProvider);
    QPointer<SecurityModel> self(this);
    co_return co_await closing(api->revokeSession(id), [self, id](bool ok) {
        if (!self)
            return;
        // On success the id joins m_closed and stays in m_closing, so the row stays busy across
        // the reload; a failure frees it at once.
        if (ok)
            self->m_closed.insert(id); // busy until the reloaded list no longer holds it
        else
            self->m_closing.remove(id);
        self->readSessions();
    });
}

QCoro::QmlTask SecurityModel::revokeOthers()
{
    return toQmlTask(revokeOthersNow(), this);
}

QCoro::Task<ActionResult> SecurityModel::revokeOthersNow()
{
    // A request already running returns not ok without sending another.
    if (!m_container || m_othersBusy)
        co_return ActionResult{};
    m_othersBusy = true;
    emit sessionsChanged();
    const std::shared_ptr<SovraApi> api = m_container->read(apiProvider);
    QPointer<SecurityModel> self(this);
    // Busy clears whatever the answer.
    co_return co_await closing(api->revokeOtherSessions(), [self](bool) {
        if (!self)
            return;
        self->m_othersBusy = false;
        emit self->sessionsChanged();
    });
}

} // namespace sovra
