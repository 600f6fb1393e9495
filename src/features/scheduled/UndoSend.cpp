/*
 * Runs the undo-send countdown for one held-back scheduled entry, and loads, saves and reads ahead
 * the account's undo delay. An UndoSendSession ticks once a second after start. At zero, or on
 * commit or undo, m_settled is set so that only the first of these calls _run. _run asks the
 * service to send or cancel the entry, maps the answer to an UndoSendEnd and records it once
 * through _finish, which result() and the finished signal report. UndoSendSettingController holds
 * the active account's delay as an AsyncValue, with a generation counter so only the newest load
 * or save settles it. UndoDelayRead and undoSecondsOrDefault fetch the delay before a send,
 * waiting at most 2 s with 10 as the fallback.
 */
#include "UndoSend.h"

#include "L.h"
#include "core/auth/SessionProviders.h"
#include "core/auth/AuthController.h"

#include <QCoroSignal>
#include <QPointer>

#include <cmath>

namespace sovra {

UndoSendSession::UndoSendSession(std::shared_ptr<SovraApi> api, ScheduledMessage message, int seconds,
                                 ApiSource own, std::shared_ptr<const L> texts)
    : m_api(std::move(api)), m_message(std::move(message)), m_seconds(seconds), m_remaining(seconds),
      m_own(std::move(own)), m_texts(std::move(texts))
{
    // One tick per second. m_remaining starts at the full count, so a 10-second session commits on
    // its tenth tick.
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &UndoSendSession::tick);
}

UndoSendSession::~UndoSendSession()
{
    m_timer.stop();
}

void UndoSendSession::start()
{
    // Starting after commit, undo or dispose does nothing.
    if (!m_settled && !m_disposed)
        m_timer.start();
}

void UndoSendSession::tick()
{
    if (m_settled || m_disposed)
        return;
    // next may drop below zero while remaining is shown as 0; a 0-second session gives -1 on its
    // first tick and commits at once.
    const int next = m_remaining - 1;
    m_remaining = qMax(0, next);
    emit remainingChanged();
    if (next <= 0)
        commit();
}

QCoro::Task<UndoSendEnd> UndoSendSession::commit()
{
    // The first of commit and undo claims the session. Any later call, of either kind, only waits
    // for the outcome already on its way.
    if (!m_settled) {
        m_settled = true;
        m_timer.stop();
        _run(false);
    }
    co_return co_await result();
}

QCoro::Task<UndoSendEnd> UndoSendSession::undo()
{
    if (!m_settled) {
        m_settled = true;
        m_timer.stop();
        _run(true);
    }
    co_return co_await result();
}

QCoro::Task<UndoSendEnd> UndoSendSession::result()
{
    // A recorded outcome is returned at once; otherwise the wait is on finished, which _finish
    // emits once.
    if (m_outcome) {
        const UndoSendEnd end = *m_outcome;
        co_return end;
    }
    const UndoSendEnd end = co_await qCoro(this, &UndoSendSession::finished);
    co_return end;
}

QCoro::Task<void> UndoSendSession::_run(bool undo)
{
    // Whoever holds the session may let go of it while the service answers.
    const std::shared_ptr<UndoSendSession> keep = weak_from_this().lock();
    // keep is empty when the session is not owned by a shared_ptr. The QPointer then tells whether
    // the session was destroyed during the awaits, in which case nothing is written back.
    QPointer<UndoSendSession> guard(this);
    // The sending account's client is asked for at this moment. With no source, or when the source
    // returns none, the session's own client is used.
    const std::shared_ptr<SovraApi> own = m_own ? m_own() : nullptr;
    const std::shared_ptr<SovraApi> api = own ? own : m_api;
    const std::shared_ptr<const L> texts = m_texts;
    const qint64 id = m_message.id();
    // The default end is the failure of the step asked for; only a completed call overwrites it.
    UndoSendEnd end = undo ? UndoSendEnd::undoFailed : UndoSendEnd::failed;
    std::optional<ApiError> error;
    bool refused = false;
    try {
        if (undo) {
            auto request = api->cancelScheduled(id);
            co_await std::move(request);
            end = UndoSendEnd::undone;
        } else {
            auto request = api->sendScheduledNow(id);
            const ScheduledMessage sent = co_await std::move(request);
            // A send the service accepted but marked failed reports a server error carrying the
            // entry's last error text, which is empty when it has none.
            if (sent.isFailed()) {
                error = ApiError(ApiErrorKind::server, sent.lastError().value_or(QString()));
                end = UndoSendEnd::failed;
            } else {
                end = UndoSendEnd::sent;
            }
        }
    } catch (const ApiError &e) {
        error = e;
        // A validation error or status 409 counts as a refusal. For an undo, a refusal ends as
        // tooLate; for a send, it leads to the check below.
        refused = e.kind() == ApiErrorKind::validation || e.status() == 409;
        if (undo)
            end = refused ? UndoSendEnd::tooLate : UndoSendEnd::undoFailed;
    } catch (...) {
        // An unreadable answer says nothing of where the message is: it is reported as the
        // failure of the step that was asked for, so that no outcome stays open.
        error = texts ? unexpectedError(*texts) : ApiError(ApiErrorKind::unknown, QString());
    }
    // A send refused because the entry no longer waits has most often gone out already:
    // the service sent it at its time while the countdown ran. Only an entry that the
    // service still holds, or that ended otherwise, makes the refusal a failure.
    if (!undo && refused && co_await _refusedAsSent(api, id)) {
        // A refused send that _refusedAsSent confirms is reported as a plain sent, with no error.
        error.reset();
        end = UndoSendEnd::sent;
    }
    // The outcome is recorded only while the session still exists.
    if (!guard)
        co_return;
    m_error = error;
    _finish(end);
}

QCoro::Task<bool> UndoSendSession::_refusedAsSent(std::shared_ptr<SovraApi> api, qint64 id)
{
    // Read with the sending mailbox's own client, whichever mailbox is active now.
    try {
        auto request = api->scheduled();
        const QList<ScheduledMessage> list = co_await std::move(request);
        for (const ScheduledMessage &e : list) {
            // Only the entry with the sent id decides. It counts as sent when it is not pending,
            // not failed and not cancelled, in either spelling.
            if (e.id() != id)
                continue;
            const QString status = e.status();
            co_return !e.isPending() && !e.isFailed() && status != u"cancelled" && status != u"canceled";
        }
    } catch (...) {
        // The refusal itself said that the entry no longer waits.
    }
    // An entry missing from the list, or a failed read, is taken as sent.
    co_return true;
}

void UndoSendSession::_finish(UndoSendEnd end)
{
    // Keeps finished and result to a single outcome.
    if (m_outcome)
        return;
    m_outcome = end;
    emit finished(end);
}

void UndoSendSession::dispose()
{
    m_disposed = true;
    m_timer.stop();
    // Only remainingChanged listeners are cut. finished still reaches its waiters, and a _run in
    // flight still records its outcome.
    disconnect(this, &UndoSendSession::remainingChanged, nullptr, nullptr);
}

// --- the setting ---------------------------------------------------------------------------

int parseUndoSendSeconds(const QJsonValue &value)
{
    std::optional<qint64> n;
    if (value.isDouble()) {
        const double d = value.toDouble();
        if (std::isfinite(d))
            n = qint64(std::clamp(std::trunc(d), -1e12, 1e12));
    } else if (value.isString()) {
        bool ok = false;
        // A string must be a base-10 integer after trimming; "12.5" or "abc" fail and fall back to
        // 10.
        const qint64 v = value.toString().trimmed().toLongLong(&ok, 10);
        if (ok)
            n = v;
    }
    // Traced: missing gives 10, -3 gives 0, 3 gives 5, 12 gives 12, 45 gives 30.
    if (!n)
        return 10;
    if (*n <= 0)
        return 0;
    if (*n < 5)
        return 5;
    return int(qMin<qint64>(*n, 30));
}

// Starts in the loading state. The client is read once at construction.
UndoSendSettingController::UndoSendSettingController(state::Ref ref)
    : Notifier(ref, state::AsyncValue<int>::loading()), m_api(ref.read(apiProvider))
{
}

void UndoSendSettingController::build()
{
    _load();
}

void UndoSendSettingController::_settle(state::AsyncValue<int> value)
{
    setState(std::move(value));
    // loadEnded fires on every settle that is not loading, including set's early value, so
    // pending's waiters wake on either.
    if (!state().isLoading)
        emit loadEnded();
}

QCoro::Task<void> UndoSendSettingController::_load()
{
    QPointer<UndoSendSettingController> guard(this);
    // Each load or set takes a new generation; a result is applied only if no newer one began
    // since.
    const quint64 generation = ++m_generation;
    const std::shared_ptr<SovraApi> api = m_api;
    // The loading state keeps the previous value, so readers still see it during the reload.
    _settle(state::AsyncValue<int>::loading(state().value));
    state::AsyncValue<int> next;
    try {
        auto request = api->settings();
        const QJsonObject settings = co_await std::move(request);
        next = state::AsyncValue<int>::data(parseUndoSendSeconds(settings.value(QStringLiteral("undo_send_seconds"))));
    } catch (...) {
        next = state::AsyncValue<int>::failure(std::current_exception());
    }
    // A value set meanwhile is newer than what this read found.
    if (!guard || generation != m_generation)
        co_return;
    _settle(next);
}

QCoro::Task<void> UndoSendSettingController::set(int seconds)
{
    QPointer<UndoSendSettingController> guard(this);
    const state::AsyncValue<int> previous = state();
    const quint64 generation = ++m_generation;
    const std::shared_ptr<SovraApi> api = m_api;
    // The new value is shown before the save completes.
    _settle(state::AsyncValue<int>::data(seconds));
    try {
        auto request = api->saveSettings(QJsonObject{{QStringLiteral("undo_send_seconds"), seconds}});
        co_await std::move(request);
    } catch (...) {
        // Rolls back only if no newer load or set began after this one.
        if (guard && generation == m_generation) {
            _settle(previous);
            // The read that this set overtook was dropped: it runs again.
            if (previous.isLoading)
                _load();
        }
        // The failure reaches the caller after any rollback.
        throw;
    }
}

QCoro::Task<int> UndoSendSettingController::pending()
{
    QPointer<UndoSendSettingController> guard(this);
    // Loops because a load may be under way again by the time loadEnded wakes this wait.
    while (guard && state().isLoading)
        co_await qCoro(this, &UndoSendSettingController::loadEnded);
    if (!guard)
        throw std::runtime_error("the undo delay holder is gone");
    const state::AsyncValue<int> now = state();
    if (now.hasError())
        std::rethrow_exception(now.error);
    // A settled state without a value gives 10.
    co_return now.value.value_or(10);
}

const state::NotifierProvider<UndoSendSettingController> undoSendSecondsProvider(
    QStringLiteral("undoSendSecondsProvider"), [](state::Ref ref) {
        // Watching the session key rebuilds the controller, and so reloads the delay, whenever the
        // session key changes.
        ref.watch(sessionKeyProvider);
        auto controller = std::make_shared<UndoSendSettingController>(ref);
        controller->build();
        return controller;
    });

namespace {

// A direct read with another account's client; a failure goes to whoever awaits it.
QCoro::Task<int> readUndoSeconds(std::shared_ptr<SovraApi> api)
{
    auto request = api->settings();
    const QJsonObject settings = co_await std::move(request);
    co_return parseUndoSendSeconds(settings.value(QStringLiteral("undo_send_seconds")));
}

} // namespace

std::shared_ptr<UndoDelayRead> UndoDelayRead::follow(QCoro::Task<int> pending)
{
    auto read = std::make_shared<UndoDelayRead>();
    // Held weakly: a read nobody waits for any more ends without a listener.
    [](QCoro::Task<int> pending, std::weak_ptr<UndoDelayRead> weak) -> QCoro::Task<void> {
        // 10 stays when pending throws.
        int seconds = 10;
        try {
            seconds = co_await std::move(pending);
        } catch (...) {
        }
        // The value is stored and done emitted only while someone still holds the read.
        if (auto read = weak.lock()) {
            read->m_value = seconds;
            emit read->done();
        }
    }(std::move(pending), read);
    return read;
}

QCoro::Task<int> undoSecondsOrDefault(QCoro::Task<int> pending)
{
    const std::shared_ptr<UndoDelayRead> read = UndoDelayRead::follow(std::move(pending));
    co_return co_await read->value();
}

std::shared_ptr<UndoDelayRead> UndoDelayRead::start(state::Container &container, std::shared_ptr<SovraApi> own)
{
    // Another account's delay is read with its own client and followed like any pending task.
    if (own)
        return follow(readUndoSeconds(std::move(own)));
    // The holder loads now and keeps its value for every later send.
    auto read = std::make_shared<UndoDelayRead>();
    read->m_container = &container;
    // No value is kept on this object in this case; value() asks the holder each time.
    read->m_active = true;
    container.notifier(undoSendSecondsProvider);
    return read;
}

QCoro::Task<int> UndoDelayRead::value()
{
    if (m_active) {
        QPointer<state::Container> c = m_container;
        // If the container is gone, the default of 10 is returned.
        if (!c)
            co_return 10;
        // The holder's pending value is still bounded by the 2 s wait of undoSecondsOrDefault.
        co_return co_await undoSecondsOrDefault(c->notifier(undoSendSecondsProvider)->pending());
    }
    if (!m_value)
        co_await qCoro(this, &UndoDelayRead::done, std::chrono::milliseconds(2000));
    co_return m_value.value_or(10);
}

QCoro::Task<int> undoSecondsOrDefault(state::Container &container, std::shared_ptr<SovraApi> own)
{
    // Without a client of its own, the active account's holder answers; otherwise a fresh read of
    // that account's settings does.
    if (!own)
        co_return co_await undoSecondsOrDefault(container.notifier(undoSendSecondsProvider)->pending());
    co_return co_await undoSecondsOrDefault(readUndoSeconds(std::move(own)));
}

} // namespace sovra

