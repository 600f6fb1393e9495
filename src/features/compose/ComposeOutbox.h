// What outlives a compose window: the undo bar of a held-back send with its countdown,
// and the snack bars that report how a send, a schedule or a draft save ended. One per
// application (`composeOutboxProvider`); the page stack's `ComposeHost` shows it.
//
// Every call made here goes out as the identity of the window that started it.
#pragma once

#include "ComposeState.h"

#include "core/api/SovraApi.h"
#include "core/state/Container.h"

#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QTimer>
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
    /// None while `address` is the active identity of the container, else the own token.
    Token tokenIn(const state::Container &container) const;
};

/// Arguments of a compose page as QML passes them around.
class ComposeRequest {
    Q_GADGET
    Q_PROPERTY(QString mode READ modeName CONSTANT)
public:
    ComposeArgs args;
    QString modeName() const;
    bool operator==(const ComposeRequest &o) const { return args == o.args; }
};

enum class UndoSendEnd { sent, failed, undone, tooLate, undoFailed };

/// "undo_send_seconds" of the settings document: missing or unreadable 10; 0 or less 0;
/// 1 to 4 give 5; above 30 gives 30.
int parseUndoSendSeconds(const QJsonValue &value);

class ComposeOutbox : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool undoActive READ undoActive NOTIFY undoChanged)
    Q_PROPERTY(int undoRemaining READ undoRemaining NOTIFY undoChanged)
    Q_PROPERTY(int undoSeconds READ undoSeconds NOTIFY undoChanged)
    /// Bumped for each new snack bar.
    Q_PROPERTY(int noticeSerial READ noticeSerial NOTIFY noticeChanged)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY noticeChanged)
    Q_PROPERTY(QString noticeAction READ noticeAction NOTIFY noticeChanged)
    /// How long the snack bar stays, in ms.
    Q_PROPERTY(int noticeDuration READ noticeDuration NOTIFY noticeChanged)
public:
    explicit ComposeOutbox(state::Container *container);

    /// Starts the undo bar of an accepted held-back send. `restore` is the state a
    /// reopened window takes over, or none (it then loads the draft).
    void startUndoSend(const ScheduledMessage &entry, int seconds, std::shared_ptr<const ComposeState> restore,
                       ComposeIdentity identity);
    /// A snack bar; with an action, `onAction` runs when it is tapped.
    void notify(const QString &text, const QString &actionLabel = {}, std::function<void()> onAction = {},
                int durationMs = 4000);
    /// The snack bar after a schedule: cancels the entry (as its own identity) on request.
    void notifyScheduled(const ScheduledMessage &entry, ComposeIdentity identity);

    bool undoActive() const { return m_undo.active; }
    int undoRemaining() const { return m_undo.remaining; }
    int undoSeconds() const { return m_undo.seconds; }
    int noticeSerial() const { return m_notice.serial; }
    QString noticeText() const { return m_notice.text; }
    QString noticeAction() const { return m_notice.action; }
    int noticeDuration() const { return m_notice.duration; }
    /// The entry of the running undo bar (id 0 without one).
    qint64 undoEntryId() const { return m_undo.entry.id(); }
    const ComposeIdentity &undoIdentity() const { return m_undo.identity; }

    /// The undo action.
    Q_INVOKABLE void undo();
    /// The bar closed without its action (swiped away, replaced): the message goes now.
    Q_INVOKABLE void commit();
    /// The snack bar's action.
    Q_INVOKABLE void act();

    /// Settles a running undo bar and waits for its outcome (tests).
    QCoro::Task<UndoSendEnd> settled();

signals:
    void undoChanged();
    void noticeChanged();
    /// A window to open again with what was written.
    void reopenRequested(const QVariant &request);
    void ended(sovra::UndoSendEnd end);

private:
    void _tick();
    QCoro::Task<void> _settle(bool undo);
    void _finish(UndoSendEnd end, std::optional<ApiError> error);
    std::shared_ptr<SovraApi> _api() const;

    struct Undo {
        bool active = false;
        bool settled = false;
        int seconds = 0;
        int remaining = 0;
        ScheduledMessage entry;
        std::shared_ptr<const ComposeState> restore;
        ComposeIdentity identity;
        quint64 serial = 0;
    } m_undo;
    struct Notice {
        int serial = 0;
        QString text;
        QString action;
        int duration = 4000;
        std::function<void()> onAction;
    } m_notice;
    QPointer<state::Container> m_container;
    QTimer m_timer;
    std::optional<UndoSendEnd> m_lastEnd;
};

extern const state::Provider<std::shared_ptr<ComposeOutbox>> composeOutboxProvider;

} // namespace sovra

Q_DECLARE_METATYPE(sovra::ComposeRequest)
