// The signed-in account's scheduled sends: loading the list, refreshing it shortly after
// the next entry falls due, the three actions on an entry, and bringing the lists a
// scheduled send touches (drafts, folder counts, sent mail) back in step afterwards.
#pragma once

#include "core/api/models/MailRecords.h"
#include "core/auth/IdentityBound.h"
#include "core/state/Container.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace sovra {

using ScheduledEntries = QList<ScheduledMessage>;
/// Loading until the first load ends; a failed refresh is an error that keeps the last list.
using ScheduledState = state::AsyncValue<ScheduledEntries>;

/// The clock of the scheduled list (tests move it by hand).
extern const state::Provider<std::function<QDateTime()>> scheduledClockProvider;

/// The refresh tick's delay for a list: 75 s after the earliest send time of the pending
/// and sending entries (failed ones do not count), kept between 30 s and 600 s; none
/// when no such entry has a send time.
std::optional<qint64> scheduledTickDelayMs(const ScheduledEntries &list, const QDateTime &now);

class ScheduledController : public state::Notifier<ScheduledState>,
                            public IdentityBound,
                            public std::enable_shared_from_this<ScheduledController> {
public:
    explicit ScheduledController(state::Ref ref);

    /// Loads the list again; failures go into the state, never to the caller.
    QCoro::Task<void> refresh();
    /// Loads unless a load is running or the last load is under 60 s old.
    QCoro::Task<void> refreshIfStale();
    /// After a change of scheduled sends or drafts: drafts, folder counts, this list.
    QCoro::Task<void> syncAfterChange();
    /// Each fails with the service's ApiError, after the lists were brought in step.
    QCoro::Task<ScheduledMessage> cancel(qint64 id);
    QCoro::Task<ScheduledMessage> sendNow(qint64 id);
    QCoro::Task<ScheduledMessage> reschedule(qint64 id, QDateTime time);

    /// The delay the tick was last armed with while it is armed, else none.
    std::optional<qint64> armedDelayMs() const;
    /// What the tick does when it fires; the timer calls it, tests call it directly.
    void fireTick();
    bool refreshing() const { return m_running > 0; }
    std::optional<QDateTime> loadedAt() const { return m_loadedAt; }
    /// Still the controller of the signed-in identity it was built for.
    bool live() const;

private:
    QCoro::Task<void> _start();
    QCoro::Task<ScheduledMessage> _act(QCoro::Task<ScheduledMessage> call, bool sentOnSuccess);
    void _armTick(const ScheduledEntries &list);
    void _invalidateDraftLists();
    QDateTime _now() const { return m_clock(); }

    std::function<QDateTime()> m_clock;
    QPointer<QTimer> m_tick;
    std::optional<qint64> m_armedMs;
    std::optional<QDateTime> m_loadedAt;
    int m_running = 0;
};

/// The application-wide scheduled list, rebuilt on every change of identity.
extern const state::NotifierProvider<ScheduledController> scheduledProvider;

/// After a send, a schedule or a draft change elsewhere: the drafts, the folder counts and
/// the scheduled list catch up (without waiting).
void syncScheduledAfterChange(state::Container &container);

} // namespace sovra
