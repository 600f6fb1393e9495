/*
 * Keeps what a compose window leaves behind. startUndoSend shows the undo bar with its countdown
 * and starts the session, and a detached coroutine waits for the session's end to play the sent
 * sound, refresh the Sent list, report the outcome in a snack bar or reopen the window.
 * ComposeOutbox holds the latest session and forwards its countdown and end as its own signals,
 * and it shows plain and scheduled snack bars. It also tracks the open windows, newest last, so
 * that closing the application can be held while a window asks its leave question or finishes a
 * write; forgetWindow and the busy handler then queue windowMayClose.
 */
#include "ComposeOutbox.h"

#include "features/scheduled/ScheduledController.h"
#include "features/scheduled/ScheduledList.h"

#include "ComposeController.h"
#include "ComposeModel.h"
#include "features/scheduled/ScheduledProviders.h"
#include "features/scheduled/SendTime.h"

#include "L.h"
#include "core/auth/SessionProviders.h"
#include "core/i18n/LocaleProviders.h"
#include "core/notify/SoundFx.h"
#include "core/storage/MailboxAddress.h"
#include "features/mail/MailProviders.h"
#include "features/mail/MailboxController.h"

#include <QCoroSignal>
#include <QQmlEngine>

namespace sovra {

namespace {
const QString kUndoBarKey = QStringLiteral("undo-send-bar");
const QUrl kCountdown(QStringLiteral("qrc:/Sovra/Compose/UndoCountdown.qml"));

const QString kSent = QStringLiteral("sent");
} // namespace

std::shared_ptr<SovraApi> ComposeIdentity::ownApiIn(state::Container &container) const
{
    // Null means the active identity's own client applies; otherwise a client is built with the
    // kept token, or with an empty one when none was kept.
    if (sameMailbox(currentIdentity(container), address))
        return nullptr;
    return apiWithToken(container, token.value_or(QString()));
}

QString ComposeRequest::modeName() const
{
    // The QML mode name is composeModeText's result from its 13th character on; a text of 12
    // characters or fewer gives an empty string.
    return composeModeText(args.mode).mid(12);
}

std::shared_ptr<UndoSendSession> startUndoSend(state::Container &container, SnackHost &snacks,
                                               ComposeOpener reopen, const ScheduledMessage &entry, int seconds,
                                               std::shared_ptr<const ComposeState> restore,
                                               ComposeIdentity identity)
{
    const std::shared_ptr<const L> l = container.read(lProvider);
    QPointer<state::Container> c(&container);
    QPointer<SnackHost> host(&snacks);
    // The session gets the container's client and a factory for the identity's own client, which
    // is built only when asked for.
    auto session = std::make_shared<UndoSendSession>(
        container.read(apiProvider), entry, seconds,
        // Without the container the session's client has no token to send either.
        [c, identity]() -> std::shared_ptr<SovraApi> { return c ? identity.ownApiIn(*c) : nullptr; }, l);
    // The session goes into QML through the bar's contentData; C++ ownership keeps QML's collector
    // from deleting an object that the shared pointers own.
    QQmlEngine::setObjectOwnership(session.get(), QQmlEngine::CppOwnership);
    session->start();

    // The reopened window takes over `restore` when there is one, else it loads the draft by its
    // uid, as the recorded identity.
    ComposeRequest again;
    again.args.draftUid = entry.draftUid();
    again.args.restore = std::move(restore);
    again.identity = identity.address;
    auto open = [reopen, again]() {
        if (reopen)
            reopen(again);
    };
    // Only the account the message went out as has lists to refresh, and only while it is
    // the one shown.
    auto own = [c, identity]() { return c && sameMailbox(currentIdentity(*c), identity.address); };
    auto snack = [host](const QString &text, const QString &action = {}, std::function<void()> onAction = {}) {
        if (!host)
            return;
        SnackRequest r;
        r.text = text;
        r.actionLabel = action;
        r.onAction = std::move(onAction);
        // A snack bar with an action stays until it is acted on; one without an action times out.
        r.persistent = !action.isEmpty();
        host->show(std::move(r));
    };

    // The session is let go of once the bar has closed and the outcome is known.
    struct Progress {
        bool closed = false;
        bool ended = false;
    };
    // Whichever of the bar's closing and the session's end comes second disposes the session, so
    // neither order leaves it alive or drops it early.
    auto progress = std::make_shared<Progress>();
    auto disposeWhenDone = [progress](UndoSendSession *s) {
        if (progress->closed && progress->ended)
            s->dispose();
    };

    // The current snack bar is hidden before the undo bar is shown.
    snacks.hide();
    SnackRequest bar;
    bar.key = kUndoBarKey;
    bar.text = l->schedSending();
    bar.actionLabel = l->undoUndo();
    bar.persistent = true;
    bar.content = kCountdown;
    bar.contentData = QVariantMap{{QStringLiteral("session"), QVariant::fromValue<QObject *>(session.get())},
                                  {QStringLiteral("label"), l->schedSending()}};
    bar.onAction = [session]() { session->undo(); };
    bar.onClosed = [session, progress, disposeWhenDone](SnackClose reason) {
        // Any close other than the action (countdown, dismissal, replacement) commits the entry; a
        // close through the action has already undone it through onAction.
        progress->closed = true;
        if (reason != SnackClose::action)
            session->commit();
        disposeWhenDone(session.get());
    };
    const int serial = snacks.show(std::move(bar));

    // At zero the bar is hidden by its serial, so a newer bar is left alone; that close then
    // commits through onClosed.
    QObject::connect(session.get(), &UndoSendSession::remainingChanged, &snacks, [host, serial, s = session.get()]() {
        if (host && s->remaining() == 0)
            host->hideSerial(serial);
    });

    // Everything is passed as parameters, not captures: parameters are copied into the coroutine
    // frame, while the temporary lambda and its captures end at the first suspension.
    [](std::shared_ptr<UndoSendSession> session, QPointer<state::Container> c, QPointer<SnackHost> host,
       std::shared_ptr<const L> l, decltype(open) open, decltype(own) own, decltype(snack) snack,
       std::shared_ptr<Progress> progress, decltype(disposeWhenDone) disposeWhenDone) -> QCoro::Task<void> {
        const UndoSendEnd end = co_await session->result();
        progress->ended = true;
        // Without the container nothing is reported or refreshed, but the session is still
        // disposed below.
        if (c) {
            const std::optional<ApiError> error = session->error();
            const QString message = error ? error->message() : QString();
            switch (end) {
            case UndoSendEnd::sent:
                c->read(soundFxProvider)->sent();
                if (own())
                    c->invalidate(mailboxProvider(kSent));
                snack(l->schedMessageSent());
                break;
            case UndoSendEnd::failed:
                // A failure stays on screen with an action that opens the message again.
                snack(message.isEmpty() ? l->schedNotSent() : message, l->undoOpen(), open);
                break;
            case UndoSendEnd::undone:
                if (host)
                    host->hide();
                // An undone send hides the bar and reopens the window with what was written.
                open();
                break;
            case UndoSendEnd::tooLate:
                if (own())
                    c->invalidate(mailboxProvider(kSent));
                snack(l->undoAlreadySent());
                break;
            case UndoSendEnd::undoFailed:
                // The cancel may have failed because the message went out meanwhile.
                if (own())
                    c->invalidate(mailboxProvider(kSent));
                snack(message.isEmpty() ? l->schedFailed() : message);
                break;
            }
            // After any outcome, the scheduled list is synced only when the message's account is
            // still the one shown.
            if (own())
                syncScheduledAfterChange(*c);
        }
        disposeWhenDone(session.get());
    }(session, c, host, l, open, own, snack, progress, disposeWhenDone);

    return session;
}

// --- the outbox --------------------------------------------------------------------------

ComposeOutbox::ComposeOutbox(state::Container *container) : m_container(container) {}

std::shared_ptr<SnackHost> ComposeOutbox::_snacks() const
{
    return m_container->read(snackHostProvider);
}

bool ComposeOutbox::undoActive() const
{
    // Active only while a session exists and has no outcome yet.
    return m_session && !m_session->outcome();
}

void ComposeOutbox::startUndoSend(const ScheduledMessage &entry, int seconds, std::shared_ptr<const ComposeState> restore,
                                  ComposeIdentity identity)
{
    if (!m_container)
        return;
    // A replaced session's signals no longer reach this outbox; it runs to its end through its own
    // coroutine and bar.
    if (m_session)
        disconnect(m_session.get(), nullptr, this, nullptr);
    m_identity = identity;
    QPointer<ComposeOutbox> self(this);
    m_session = sovra::startUndoSend(
        *m_container, *_snacks(),
        [self](const ComposeRequest &request) {
            // The guard drops a reopen that arrives after the outbox is destroyed.
            if (self)
                emit self->reopenRequested(QVariant::fromValue(request));
        },
        entry, seconds, std::move(restore), std::move(identity));
    connect(m_session.get(), &UndoSendSession::remainingChanged, this, &ComposeOutbox::undoChanged);
    connect(m_session.get(), &UndoSendSession::finished, this, [this](UndoSendEnd end) {
        emit undoChanged();
        emit ended(end);
    });
    emit undoChanged();
}

void ComposeOutbox::undo()
{
    if (undoActive())
        m_session->undo();
}

void ComposeOutbox::commit()
{
    if (undoActive())
        m_session->commit();
}

QCoro::Task<UndoSendEnd> ComposeOutbox::settled()
{
    // A copy of the pointer keeps the awaited session alive even if a newer startUndoSend replaces
    // m_session meanwhile; calling this before any bar throws.
    const std::shared_ptr<UndoSendSession> session = m_session;
    if (!session)
        throw std::logic_error("no undo bar was shown");
    co_return co_await session->result();
}

void ComposeOutbox::notify(const QString &text, const QString &actionLabel, std::function<void()> onAction,
                           int durationMs)
{
    if (!m_container)
        return;
    SnackRequest r;
    r.text = text;
    r.actionLabel = actionLabel;
    r.onAction = std::move(onAction);
    r.durationMs = durationMs;
    // A duration of 0 or less makes the bar persistent.
    r.persistent = durationMs <= 0;
    _snacks()->show(std::move(r));
}

void ComposeOutbox::notifyScheduled(const ScheduledMessage &entry, ComposeIdentity identity)
{
    const std::shared_ptr<const L> l = m_container->read(lProvider);
    // An entry without a send time shows the current time in the toast.
    const QDateTime when = entry.sendAt().value_or(QDateTime::currentDateTime());
    const qint64 id = entry.id();
    QPointer<ComposeOutbox> guard(this);
    notify(scheduledToastText(when, *l), l->composeCancel(), [guard, id, identity]() {
        state::Container *c = guard ? guard->m_container.data() : nullptr;
        if (!c)
            return;
        // While the message's account is the one shown, the cancel goes through the scheduled
        // controller.
        if (sameMailbox(currentIdentity(*c), identity.address)) {
            // Through the scheduled list, so that the list, its badge and the draft's chip
            // show the cancel at once.
            const std::shared_ptr<ScheduledController> controller = c->notifier(scheduledProvider);
            cancelScheduledWithToast(guard->_snacks(), c->read(lProvider), controller->cancel(id),
                                     [controller] { return controller->live(); });
            return;
        }
        const std::shared_ptr<SovraApi> own = identity.ownApiIn(*c);
        // For another account, the cancel uses that identity's own client, falling back to the
        // container's client when ownApiIn gives none.
        const std::shared_ptr<SovraApi> api = own ? own : c->read(apiProvider);
        cancelScheduledWithToast(guard->_snacks(), c->read(lProvider), api->cancelScheduled(id));
    }, 6000);
}

void ComposeOutbox::noteWindow(ComposeModel *window)
{
    // Forgetting first keeps each window once and moves a window noted again to the end, as the
    // newest.
    forgetWindow(window);
    m_windows.append(window);
}

void ComposeOutbox::forgetWindow(ComposeModel *window)
{
    // Destroyed windows are pruned at the same time.
    m_windows.removeIf([window](const QPointer<ComposeModel> &w) { return !w || w == window; });
    if (m_asked == window || (m_waiting && m_waiting == window)) {
        // A window that goes while it is asked, or while the closing waits for its write,
        // has been left.
        if (m_waiting == window)
            disconnect(window, &ComposeModel::busyChanged, this, nullptr);
        m_asked = nullptr;
        m_waiting = nullptr;
        // Queued, so listeners run after the current call has returned, such as a window's release
        // or destruction.
        QMetaObject::invokeMethod(this, &ComposeOutbox::windowMayClose, Qt::QueuedConnection);
    }
}

bool ComposeOutbox::holdWindowClose()
{
    // While a window is being asked, the closing stays held and no other window is asked.
    if (m_asked)
        return true;
    // Newest first: the first window that blocks or asks holds the closing, and older windows are
    // not looked at.
    for (qsizetype i = m_windows.size() - 1; i >= 0; --i) {
        ComposeModel *window = m_windows.at(i);
        if (!window)
            continue;
        if (window->leaveRule() == ComposeModel::LeaveRule::Block) {
            // In the middle of a send or a save: the closing waits for its end.
            if (m_waiting != window) {
                if (m_waiting)
                    disconnect(m_waiting, &ComposeModel::busyChanged, this, nullptr);
                m_waiting = window;
                // The wait ends only once this window is still the one waited on and no longer
                // blocks; the next closing then runs holdWindowClose again.
                connect(window, &ComposeModel::busyChanged, this, [this, window] {
                    if (m_waiting != window || window->leaveRule() == ComposeModel::LeaveRule::Block)
                        return;
                    disconnect(window, &ComposeModel::busyChanged, this, nullptr);
                    m_waiting = nullptr;
                    QMetaObject::invokeMethod(this, &ComposeOutbox::windowMayClose, Qt::QueuedConnection);
                });
            }
            return true;
        }
        // The window is marked before it is asked, so a call reached during the question already
        // sees it; when it has nothing to ask, the mark is cleared and the next older window is
        // tried.
        m_asked = window;
        if (window->askLeaveForClose())
            return true;
        m_asked = nullptr;
    }
    return false;
}

void ComposeOutbox::leaveDeclined(ComposeModel *window)
{
    // Only the window that was asked clears the mark; a decline from another window is ignored.
    if (m_asked && m_asked == window)
        m_asked = nullptr;
}

// One outbox per container, built when first read and holding that container.
const state::Provider<std::shared_ptr<ComposeOutbox>> composeOutboxProvider(
    QStringLiteral("composeOutboxProvider"),
    [](state::Ref ref) { return std::make_shared<ComposeOutbox>(&ref.container()); });

} // namespace sovra
