/*
 * Sorts tasks into six My work buckets, as seen at a given moment in a given zone, and orders each
 * bucket. It also maps each bucket to its title text.
 */
#include "MyWork.h"

#include "L.h"

#include <algorithm>

namespace sovra {

MyWorkBuckets bucketMyWork(const TaskRows &tasks, const QDateTime &now, const QTimeZone &zone)
{
    MyWorkBuckets buckets;
    // Every bucket is inserted first, so callers find all six keys even when a bucket is empty.
    for (const MyWorkBucket b : allMyWorkBuckets)
        buckets.insert(b, {});

    const QDate today = now.toTimeZone(zone).date();
    // On a Wednesday (3) this adds 4 days to reach Sunday; on a Sunday it adds 0, so a due day of
    // today lands in `today` and `thisWeek` stays empty.
    const QDate weekEnd = today.addDays(7 - today.dayOfWeek()); // Monday 1 .. Sunday 7
    const QDateTime doneSince = now.addSecs(-myWorkDoneWindowSecs);

    for (const TodoItem &task : tasks) {
        const std::optional<QDateTime> &doneAt = task.doneAt();
        // The finished check comes before the due check, so a done task with a past due date never
        // lands in `overdue`. A task with status done but no done time is always kept.
        if (doneAt || task.status() == TaskStatus::done) {
            if (doneAt && *doneAt <= doneSince)
                continue;
            buckets[MyWorkBucket::done].append(task);
            continue;
        }
        const std::optional<QDateTime> &dueAt = task.dueAt();
        if (!dueAt) {
            buckets[MyWorkBucket::noDate].append(task);
            continue;
        }
        const QDate dueDay = dueAt->toTimeZone(zone).date();
        const MyWorkBucket bucket = dueDay < today    ? MyWorkBucket::overdue
                                    : dueDay == today ? MyWorkBucket::today
                                    : dueDay <= weekEnd ? MyWorkBucket::thisWeek
                                                        : MyWorkBucket::later;
        buckets[bucket].append(task);
    }

    // The due time is read unchecked because only tasks with one reach these four buckets;
    // `stable_sort` keeps the input order for equal due times.
    const auto byDue = [](const TodoItem &a, const TodoItem &b) { return *a.dueAt() < *b.dueAt(); };
    for (const MyWorkBucket b : {MyWorkBucket::overdue, MyWorkBucket::today, MyWorkBucket::thisWeek, MyWorkBucket::later}) {
        QList<TodoItem> &list = buckets[b];
        std::stable_sort(list.begin(), list.end(), byDue);
    }
    QList<TodoItem> &done = buckets[MyWorkBucket::done];
    std::stable_sort(done.begin(), done.end(), [&now](const TodoItem &a, const TodoItem &b) {
        // A missing done time counts as `now`, which puts such tasks among the newest.
        return a.doneAt().value_or(now) > b.doneAt().value_or(now);
    });
    return buckets;
}

QString myWorkBucketLabel(const L &l, MyWorkBucket bucket)
{
    switch (bucket) {
    case MyWorkBucket::overdue:
        return l.myWorkOverdue();
    case MyWorkBucket::today:
        return l.myWorkToday();
    case MyWorkBucket::thisWeek:
        return l.myWorkThisWeek();
    case MyWorkBucket::later:
        return l.myWorkLater();
    case MyWorkBucket::noDate:
        return l.myWorkNoDate();
    case MyWorkBucket::done:
        return l.myWorkDoneRecent();
    }
    // Reached only for a value outside the enumerators; it gives an empty title.
    return {};
}

} // namespace sovra
