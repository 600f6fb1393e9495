// What outlives a compose window: the undo bar of a held-back send with its countdown,
// and the snack bars that report how a send, a schedule or a draft save ended, all on the
// application's snack bar host. One outbox per application (`composeOutboxProvider`).
//
// Every call made here goes out as the identity of the window that started it.
#pragma once

#include "ComposeState.h"

#include "core/api/SovraApi.h"
#include "core/state/Container.h"
#include "core/widgets/states/SnackHost.h"
#include "features/scheduled/UndoSend.h"

#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <functional>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <memory>

namespace sovra {

/// The identity a call belongs to: its address and the token to use once that address
/// is no longer the active one.
struct ComposeIdentity {
    QString address;
    std::optional<QString> token;
    /// None while `address` is the active identity of the container (the session's own
    /// client then), else a client that carries the own token.
    std::shared_ptr<SovraApi> ownApiIn(state::Container &container) const;
};

/// Arguments of a compose page as QML passes them around.
class ComposeRequest {
    Q_GADGET
    Q_PROPERTY(QString mode READ modeName CONSTANT)
public:
    ComposeArgs args;
    /// The account the page belongs to; empty: the active one.
    QString identity;
    QString modeName() const;
    bool operator==(const ComposeRequest &o) const { return args == o.args && identity == o.identity; }
};

/// Opens a compose page for a request (the navigator's push).
using ComposeOpener = std::function<void(const ComposeRequest &)>;

/// Shows the undo bar of an accepted held-back send on `snacks` and starts its session:
/// the countdown or the bar's closing commits the entry, the bar's action takes it back;
/// the outcome is told in a snack bar, and an undone send (or a failed one, on request)
/// is opened again through `reopen` with `restore`, or from its draft without one. Every
/// call goes out as `identity`; the lists of the active account are refreshed only while
/// that is `identity`.
std::shared_ptr<UndoSendSession> startUndoSend(state::Container &container, SnackHost &snacks,
                                               ComposeOpener reopen, const ScheduledMessage &entry, int seconds,
                                               std::shared_ptr<const ComposeState> restore,
                                               ComposeIdentity identity);

/// The compose window's way to what outlives it: the application's snack bars and the
/// undo bar, whose reopen the page stack's `ComposeHost` turns into a compose page.
class ComposeModel;

class ComposeOutbox : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool undoActive READ undoActive NOTIFY undoChanged)
    Q_PROPERTY(int undoRemaining READ undoRemaining NOTIFY undoChanged)
    Q_PROPERTY(int undoSeconds READ undoSeconds NOTIFY undoChanged)
public:
    explicit ComposeOutbox(state::Container *container);

    /// Starts the undo bar of an accepted held-back send. `restore` is the state a
    /// reopened window takes over, or none (it then loads the draft).
    void startUndoSend(const ScheduledMessage &entry, int seconds, std::shared_ptr<const ComposeState> restore,
                       ComposeIdentity identity);
    /// A snack bar; with an action, `onAction` runs when it is tapped. A duration of 0 or
    /// less keeps it until it is acted on or replaced.
    void notify(const QString &text, const QString &actionLabel = {}, std::function<void()> onAction = {},
                int durationMs = 4000);
    /// The snack bar after a schedule: cancels the entry (as its own identity) on request.
    void notifyScheduled(const ScheduledMessage &entry, ComposeIdentity identity);

    bool undoActive() const;
    int undoRemaining() const { return m_session ? m_session->remaining() : 0; }
    int undoSeconds() const { return m_session ? m_session->seconds() : 0; }
    /// The entry of the latest undo bar (id 0 without one).
    qint64 undoEntryId() const { return m_session ? m_session->message().id() : 0; }
    const ComposeIdentity &undoIdentity() const { return m_identity; }
    std::shared_ptr<UndoSendSession> session() const { return m_session; }

    /// Takes the held-back message back.
    Q_INVOKABLE void undo();
    /// Sends the held-back message now.
    Q_INVOKABLE void commit();

    /// The outcome of the latest undo bar (waits for it).
    QCoro::Task<UndoSendEnd> settled();

    /// The open compose windows, newest last; the application window's closing asks them.
    void noteWindow(ComposeModel *window);
    void forgetWindow(ComposeModel *window);
    /// The application window is closing: true holds it open, because the newest window
    /// with something to lose asks its leave question (or is in the middle of a write).
    /// Once that window has gone (`forgetWindow`), or its write has ended, `windowMayClose`
    /// tells the application to close again (a window that still has something to lose
    /// then asks).
    Q_INVOKABLE bool holdWindowClose();
    /// The window asked by `holdWindowClose` stays: the application stays open, and the
    /// next closing asks again.
    void leaveDeclined(ComposeModel *window);

signals:
    void undoChanged();
    /// A window to open again with what was written.
    void reopenRequested(const QVariant &request);
    void ended(sovra::UndoSendEnd end);
    /// The window that was asked on closing the application has gone: close again.
    void windowMayClose();

private:
    std::shared_ptr<SnackHost> _snacks() const;

    QPointer<state::Container> m_container;
    std::shared_ptr<UndoSendSession> m_session;
    ComposeIdentity m_identity;
    QList<QPointer<ComposeModel>> m_windows;
    QPointer<ComposeModel> m_asked;
    /// The window whose write held the closing: its end lets the application close again.
    QPointer<ComposeModel> m_waiting;
};

extern const state::Provider<std::shared_ptr<ComposeOutbox>> composeOutboxProvider;

} // namespace sovra

Q_DECLARE_METATYPE(sovra::ComposeRequest)
