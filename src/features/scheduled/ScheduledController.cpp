/*
 * Holds the active identity's list of scheduled messages and keeps it current. The constructor
 * creates a single-shot timer in the build scope and queues the first `refresh`. Each refresh,
 * whether it succeeds or fails, re-arms the timer from the earliest pending or sending send time
 * through `scheduledTickDelayMs`. `cancel`, `sendNow` and `reschedule` pass their service call
 * through `_act`, which marks the affected mail lists stale, reloads and then rethrows any error.
 * Checks of `live()` and of the scope token stop work once the identity has changed.
 */
#include "ScheduledController.h"

#include "MailListsStale.h"
#include "SendTime.h"

#include "core/auth/SessionProviders.h"
#include "core/api/SovraApi.h"
#include "core/auth/AuthController.h"

namespace sovra {

namespace {
// A reload comes 75 s after the earliest due time, but never sooner than 30 s or later than 10
// minutes from now.
constexpr qint64 kAfterDueMs = 75 * 1000;
constexpr qint64 kMinTickMs = 30 * 1000;
constexpr qint64 kMaxTickMs = 600 * 1000;
constexpr qint64 kStaleMs = 60 * 1000;
} // namespace

const state::Provider<std::function<QDateTime()>> scheduledClockProvider(
    QStringLiteral("scheduledClockProvider"),
    [](state::Ref) -> std::function<QDateTime()> { return [] { return QDateTime::currentDateTime(); }; });

const state::NotifierProvider<ScheduledController> scheduledProvider(
    QStringLiteral("scheduledProvider"), [](state::Ref ref) { return std::make_shared<ScheduledController>(ref); });

std::optional<qint64> scheduledTickDelayMs(const ScheduledEntries &list, const QDateTime &now)
{
    std::optional<QDateTime> earliest;
    for (const ScheduledMessage &entry : list) {
        // Only pending or sending entries with a valid send time count.
        if (!(entry.isPending() || entry.isSending()) || !entry.sendAt() || !entry.sendAt()->isValid())
            continue;
        if (!earliest || *entry.sendAt() < *earliest)
            earliest = *entry.sendAt();
    }
    if (!earliest)
        return std::nullopt;
    // Example: a message due in 2 minutes gives 120000 + 75000 = 195000 ms. One due 5 minutes ago
    // gives -225000, clamped to 30000. One due tomorrow is clamped to 600000.
    return std::clamp(now.msecsTo(*earliest) + kAfterDueMs, kMinTickMs, kMaxTickMs);
}

ScheduledController::ScheduledController(state::Ref ref)
    : Notifier(ref, ScheduledState::loading()), IdentityBound(ref), m_clock(ref.read(scheduledClockProvider))
{
    // The timer belongs to this build; a change of identity stops it before the scope
    // (and with it the timer) goes.
    auto *timer = new QTimer(ref.scope());
    timer->setSingleShot(true);
    m_tick = timer;
    std::weak_ptr<state::BuildScope> token = ref.token();
    // A timeout after the build scope has ended does nothing.
    QObject::connect(timer, &QTimer::timeout, this, [this, token]() {
        if (auto scope = token.lock(); scope && scope->alive)
            fireTick();
    });
    ref.onDispose([timer]() { timer->stop(); });
    // The first load starts once the holder has handed out its loading state.
    QMetaObject::invokeMethod(
        this, [this, token]() {
            if (auto scope = token.lock(); scope && scope->alive)
                _start();
        },
        Qt::QueuedConnection);
}

bool ScheduledController::live() const
{
    return _live();
}

std::optional<qint64> ScheduledController::armedDelayMs() const
{
    // This has a value only while the timer runs; after it fires or is stopped, the result is
    // empty even though `m_armedMs` still holds a value.
    return m_tick && m_tick->isActive() ? m_armedMs : std::nullopt;
}

void ScheduledController::fireTick()
{
    // `fireTick` can also be called directly, so the timer is stopped to keep a pending timeout
    // from reloading a second time.
    if (m_tick)
        m_tick->stop();
    refresh();
}

QCoro::Task<void> ScheduledController::_start()
{
    co_await refresh();
}

QCoro::Task<void> ScheduledController::refresh()
{
    // The shared pointer keeps the controller alive across the awaits.
    auto self = shared_from_this();
    if (!live())
        co_return;
    const std::shared_ptr<SovraApi> api = _api();
    // `m_running` counts loads in flight; `refreshIfStale` skips while it is above 0.
    ++m_running;
    std::optional<ScheduledEntries> list;
    std::exception_ptr error;
    try {
        list = co_await api->scheduled();
    } catch (...) {
        error = std::current_exception();
    }
    --m_running;
    if (!live())
        co_return; // an answer for an identity that is gone
    if (list) {
        m_loadedAt = _now();
        _armTick(*list);
        setState(ScheduledState::data(*list));
        co_return;
    }
    // One failed load must not end the refreshes: the tick follows the last list.
    const std::optional<ScheduledEntries> previous = state().value;
    // With no earlier list no tick is armed, and only an outside call reloads.
    if (previous)
        _armTick(*previous);
    setState(ScheduledState::failure(error, previous));
}

QCoro::Task<void> ScheduledController::refreshIfStale()
{
    auto self = shared_from_this();
    // Nothing happens while the first load or another load is running.
    if (state().isLoading || m_running > 0)
        co_return;
    // Example: a list loaded 40 s ago is kept, and one loaded 61 s ago is reloaded. `m_loadedAt`
    // is set only on success, so a controller that has never loaded always reloads.
    if (m_loadedAt && m_loadedAt->msecsTo(_now()) < kStaleMs)
        co_return;
    co_await refresh();
}

void ScheduledController::_armTick(const ScheduledEntries &list)
{
    if (!m_tick)
        return;
    m_tick->stop();
    m_armedMs = scheduledTickDelayMs(list, _now());
    if (m_armedMs)
        m_tick->start(int(*m_armedMs));
}

void ScheduledController::_invalidateDraftLists()
{
    // The mail lists of folders whose slug is "drafts" watch this counter too.
    markMailListStale(ref().container(), QStringLiteral("drafts"));
}

void syncScheduledAfterChange(state::Container &container)
{
    // The returned task is not awaited.
    container.notifier(scheduledProvider)->syncAfterChange();
}

QCoro::Task<void> ScheduledController::syncAfterChange()
{
    auto self = shared_from_this();
    if (!live())
        co_return;
    _invalidateDraftLists();
    markFolderListStale(ref().container());
    co_await refresh();
}

QCoro::Task<ScheduledMessage> ScheduledController::_act(QCoro::Task<ScheduledMessage> call, bool sentOnSuccess)
{
    auto self = shared_from_this();
    std::optional<ScheduledMessage> entry;
    std::exception_ptr error;
    try {
        entry = co_await std::move(call);
    } catch (...) {
        error = std::current_exception();
    }
    // After a change of identity the answer touches nothing of the new account.
    if (live()) {
        if (entry && sentOnSuccess)
            markMailListStale(ref().container(), QStringLiteral("sent"));
        co_await syncAfterChange();
    }
    if (error)
        std::rethrow_exception(error);
    // `entry` is set whenever no error was caught, because an error was rethrown just above.
    const ScheduledMessage result = *entry;
    co_return result;
}

QCoro::Task<ScheduledMessage> ScheduledController::cancel(qint64 id)
{
    auto self = shared_from_this();
    const std::shared_ptr<SovraApi> api = _api();
    co_return co_await _act(api->cancelScheduled(id), false);
}

QCoro::Task<ScheduledMessage> ScheduledController::sendNow(qint64 id)
{
    auto self = shared_from_this();
    const std::shared_ptr<SovraApi> api = _api();
    co_return co_await _act(api->sendScheduledNow(id), true);
}

QCoro::Task<ScheduledMessage> ScheduledController::reschedule(qint64 id, QDateTime time)
{
    auto self = shared_from_this();
    const std::shared_ptr<SovraApi> api = _api();
    // The time is sent as ISO text with its offset, built by `isoWithOffset`.
    co_return co_await _act(api->reschedule(id, isoWithOffset(time)), false);
}

} // namespace sovra
