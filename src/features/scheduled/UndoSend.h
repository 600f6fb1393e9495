// Undo send: a held-back send is a scheduled entry of a few seconds on the service. The
// session counts those seconds down and then asks the service to send the entry now, or
// cancels it when the user takes the message back; exactly one of the two calls goes out.
//
// The delay is the account's "undo_send_seconds" setting; `undoSendSecondsProvider` reads
// it for the active account and is the only writer of the settings document.
#pragma once

#include "core/api/SovraApi.h"
#include "core/api/models/MailRecords.h"
#include "core/errors/ApiError.h"
#include "core/state/Container.h"

#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace sovra {

class L;

enum class UndoSendEnd { sent, failed, undone, tooLate, undoFailed };

class UndoSendSession : public QObject, public std::enable_shared_from_this<UndoSendSession> {
    Q_OBJECT
    Q_PROPERTY(int remaining READ remaining NOTIFY remainingChanged)
    Q_PROPERTY(int seconds READ seconds CONSTANT)
public:
    /// The client of the account that sent the message, for the next call: asked at the
    /// moment of the call, since that account may have stopped being the active one
    /// meanwhile; none while it is the active one (the session's own client then).
    using ApiSource = std::function<std::shared_ptr<SovraApi>()>;

    /// Nothing runs until `start`. `texts` words the error of an unreadable answer.
    UndoSendSession(std::shared_ptr<SovraApi> api, ScheduledMessage message, int seconds,
                    ApiSource own = {}, std::shared_ptr<const L> texts = {});
    ~UndoSendSession() override;

    /// Starts the 1-second countdown.
    void start();
    /// Sends the entry now (or, once settled, only waits for the outcome).
    QCoro::Task<UndoSendEnd> commit();
    /// Cancels the entry (or, once settled, only waits for the outcome).
    QCoro::Task<UndoSendEnd> undo();
    /// The outcome; completes once.
    QCoro::Task<UndoSendEnd> result();
    /// Stops the countdown; nothing is reported by `remaining` afterwards.
    void dispose();
    /// One step of the countdown, as the timer takes it.
    void tick();

    const ScheduledMessage &message() const { return m_message; }
    int seconds() const { return m_seconds; }
    int remaining() const { return m_remaining; }
    bool settled() const { return m_settled; }
    bool counting() const { return m_timer.isActive(); }
    const std::optional<ApiError> &error() const { return m_error; }
    const std::optional<UndoSendEnd> &outcome() const { return m_outcome; }

signals:
    void remainingChanged();
    /// The outcome, once.
    void finished(sovra::UndoSendEnd end);

private:
    QCoro::Task<void> _run(bool undo);
    /// Whether a send that the service refused as no longer waiting has gone out.
    static QCoro::Task<bool> _refusedAsSent(std::shared_ptr<SovraApi> api, qint64 id);
    void _finish(UndoSendEnd end);

    std::shared_ptr<SovraApi> m_api;
    ScheduledMessage m_message;
    int m_seconds;
    int m_remaining;
    ApiSource m_own;
    std::shared_ptr<const L> m_texts;
    QTimer m_timer;
    bool m_settled = false;
    bool m_disposed = false;
    std::optional<ApiError> m_error;
    std::optional<UndoSendEnd> m_outcome;
};

/// "undo_send_seconds" of the settings document: missing or unreadable 10; 0 or less 0;
/// 1 to 4 give 5; above 30 gives 30; a fraction is cut toward zero.
int parseUndoSendSeconds(const QJsonValue &value);

/// The active account's undo delay, reloaded after every change of account.
class UndoSendSettingController : public state::Notifier<state::AsyncValue<int>> {
    Q_OBJECT
public:
    explicit UndoSendSettingController(state::Ref ref);

    /// Loads the setting.
    void build();
    /// Shows `seconds` at once and saves it; on failure the previous state returns and the
    /// failure is thrown to the caller.
    QCoro::Task<void> set(int seconds);
    /// The value once the load under way has ended; throws the load's failure.
    QCoro::Task<int> pending();

signals:
    void loadEnded();

private:
    QCoro::Task<void> _load();
    void _settle(state::AsyncValue<int> value);

    std::shared_ptr<SovraApi> m_api;
    quint64 m_generation = 0;
};

extern const state::NotifierProvider<UndoSendSettingController> undoSendSecondsProvider;

/// The undo delay, read ahead of the send that needs it (a compose window starts it when
/// it opens), so that a send does not wait for a read it could have had long before.
class UndoDelayRead : public QObject {
    Q_OBJECT
public:
    /// Starts the read for the account a send will go out as: none for the active account
    /// (its holder begins loading, and keeps following changes of the setting), else that
    /// account's own client (a read of its own settings).
    static std::shared_ptr<UndoDelayRead> start(state::Container &container, std::shared_ptr<SovraApi> own);
    /// Carries `pending`'s value (10 when it fails) to whoever waits, even past the wait's
    /// limit.
    static std::shared_ptr<UndoDelayRead> follow(QCoro::Task<int> pending);
    /// The delay for a send now: at once when the read has ended (10 when it failed), else
    /// after at most 2 s of waiting (10 when it has not ended by then).
    QCoro::Task<int> value();

signals:
    void done();

private:
    QPointer<state::Container> m_container;
    bool m_active = false;
    std::optional<int> m_value;
};

/// Waits at most 2 s for `pending`; a time-out or a failure gives 10.
QCoro::Task<int> undoSecondsOrDefault(QCoro::Task<int> pending);
/// The undo delay of the account a send goes out as: none for the active account (its
/// holder's pending value), else that account's own client (a read of its own settings).
QCoro::Task<int> undoSecondsOrDefault(state::Container &container, std::shared_ptr<SovraApi> own);

} // namespace sovra
