// My work: the tasks assigned to the user sorted into time buckets (overdue, today, this
// week, later, without date, done in the last seven days).
#pragma once

#include "core/api/models/TaskRecords.h"
#include "features/tasks/TaskRows.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QTimeZone>

#include <array>

namespace sovra {

class L;

/// The buckets in the order in which they are shown.
enum class MyWorkBucket { overdue, today, thisWeek, later, noDate, done };

inline constexpr std::array<MyWorkBucket, 6> allMyWorkBuckets{MyWorkBucket::overdue, MyWorkBucket::today,
                                                              MyWorkBucket::thisWeek, MyWorkBucket::later,
                                                              MyWorkBucket::noDate, MyWorkBucket::done};

/// Every bucket (all six present, possibly empty) with its tasks, in display order.
using MyWorkBuckets = QMap<MyWorkBucket, QList<TodoItem>>;

/// How long a finished task stays in the done bucket: exactly seven times 24 hours.
inline constexpr qint64 myWorkDoneWindowSecs = 604800;

/// Sorts the tasks into the buckets as seen at `now` in `zone`:
/// - finished (a done time, or the stored status done): `done`, unless the done time is
///   `myWorkDoneWindowSecs` or more before `now` (then left out);
/// - open without due time: `noDate`, in the given order;
/// - open with a due time, by its calendar day in `zone` against today's: `overdue` (before),
///   `today`, `thisWeek` (up to and including this week's Sunday; empty on a Sunday) or
///   `later`; each sorted by the due moment, earliest first.
/// `done` is sorted by done time, newest first, a missing one counting as `now`.
MyWorkBuckets bucketMyWork(const TaskRows &tasks, const QDateTime &now, const QTimeZone &zone);

/// The bucket's title ("Overdue", "Done · last 7 days", ...).
QString myWorkBucketLabel(const L &l, MyWorkBucket bucket);

} // namespace sovra
