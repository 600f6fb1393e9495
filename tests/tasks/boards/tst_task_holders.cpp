// My work's buckets at fixed moments in fixed zones (the week's end on Sunday, the exact
// seven-day window of done tasks, local days from UTC times, the order in each bucket), and
// the view holders: the stored board mode and the workspace's choice across identities.
#include "features/tasks/state/MyWork.h"
#include "features/tasks/state/TaskHolders.h"

#include "core/auth/AuthController.h"
#include "core/storage/PreferencesStore.h"

#include "L.h"
#include "TaskRunner.h"

#include <QTest>

using namespace sovra;

namespace {

// Fixed zones keep the expected buckets the same on any machine, whatever the system's own time
// zone is.
const QTimeZone kBaku("Asia/Baku");            // UTC+4
const QTimeZone kLosAngeles("America/Los_Angeles"); // UTC-8 in December

TodoItem task(qint64 id, std::optional<QDateTime> due, std::optional<QDateTime> done = {},
              TaskStatus status = TaskStatus::todo)
{
    TodoItem::Fields f;
    f.id = id;
    f.title = QStringLiteral("t%1").arg(id);
    f.dueAt = std::move(due);
    f.doneAt = std::move(done);
    f.status = status;
    return TodoItem(std::move(f));
}

// Wall-clock time in the given zone. Minutes and seconds default to zero, so at(kBaku, 2026, 12,
// 20, 23) is Sunday 23:00:00 in Baku.
QDateTime at(const QTimeZone &zone, int y, int m, int d, int h, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s), zone);
}

QString bucketName(MyWorkBucket b)
{
    // The array is indexed by the bucket's integer value, so these names follow the enum's own
    // order.
    static const char *const names[] = {"overdue", "today", "thisWeek", "later", "noDate", "done"};
    return QString::fromLatin1(names[int(b)]);
}

// "overdue:1,2 today:3" of the non-empty buckets, in display order.
QString describe(const MyWorkBuckets &buckets)
{
    QStringList parts;
    // Walking allMyWorkBuckets, not the container, keeps the output in display order.
    for (const MyWorkBucket b : allMyWorkBuckets) {
        // Empty buckets are left out, so a result with every bucket empty describes as an empty
        // string, which equals QString().
        if (buckets.value(b).isEmpty())
            continue;
        QStringList ids;
        for (const TodoItem &t : buckets.value(b))
            ids << QString::number(t.id());
        parts << bucketName(b) + u':' + ids.join(u',');
    }
    return parts.join(u' ');
}

} // namespace

// Each bucket case is a data row (now, zone, tasks, expected description), checked by buckets().
class TstTaskHolders : public QObject {
    Q_OBJECT
private slots:
    void buckets_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QTimeZone>("zone");
        QTest::addColumn<QList<TodoItem>>("tasks");
        QTest::addColumn<QString>("expected");

        // Wednesday 16 December 2026, 17:00 in Baku.
        const QDateTime wed = at(kBaku, 2026, 12, 16, 17);
        // Now is Wednesday 17:00. Task 4 is yesterday, so it is overdue. Task 3 is still today
        // although 08:00 has passed. Tasks 6 (Thursday) and 1 (Sunday 23:00) fall in this week,
        // with 6 first because it is due earlier. Task 2 at Monday 00:01 is later. Task 5 has no
        // date.
        QTest::newRow("wednesday: days around the week's end")
            << wed << kBaku
            << QList<TodoItem>{task(1, at(kBaku, 2026, 12, 20, 23)),  // coming Sunday 23:00
                               task(2, at(kBaku, 2026, 12, 21, 0, 1)), // the Monday after
                               task(3, at(kBaku, 2026, 12, 16, 8)),   // today, hours already past
                               task(4, at(kBaku, 2026, 12, 15, 23, 59)), // yesterday 23:59
                               task(5, std::nullopt), task(6, at(kBaku, 2026, 12, 17, 9))}
            << QStringLiteral("overdue:4 today:3 thisWeek:6,1 later:2 noDate:5");

        // Sunday 20 December 2026, 10:00: every later day is past the week's end.
        const QDateTime sun = at(kBaku, 2026, 12, 20, 10);
        // On Sunday the week ends tonight, so Sunday 23:59 is today. Monday the 21st and the next
        // Sunday the 27th are both later, in due order 1, 3.
        QTest::newRow("sunday: nothing is this week")
            << sun << kBaku
            << QList<TodoItem>{task(1, at(kBaku, 2026, 12, 21, 9)), task(2, at(kBaku, 2026, 12, 20, 23, 59)),
                               task(3, at(kBaku, 2026, 12, 27, 12))}
            << QStringLiteral("today:2 later:1,3");

        // At Monday 00:30, Sunday the 20th at 23:59 is the week's last minute. Sunday the 13th at
        // 23:59, only 31 minutes back, is already overdue.
        QTest::newRow("monday: the week runs to Sunday")
            << at(kBaku, 2026, 12, 14, 0, 30) << kBaku
            << QList<TodoItem>{task(1, at(kBaku, 2026, 12, 20, 23, 59)), task(2, at(kBaku, 2026, 12, 13, 23, 59))}
            << QStringLiteral("overdue:2 thisWeek:1");

        // From Wednesday 30 December, the week ends Sunday 3 January 2027 in the next year. Monday
        // the 4th is later.
        QTest::newRow("the week's end carries over the year's")
            << at(kBaku, 2026, 12, 30, 12) << kBaku
            << QList<TodoItem>{task(1, at(kBaku, 2027, 1, 3, 12)), task(2, at(kBaku, 2027, 1, 4, 12))}
            << QStringLiteral("thisWeek:1 later:2");

        // The done window is exactly 604,800 seconds, whatever the calendar says.
        QTest::newRow("done: 604,800 s ago is out, 604,799 s is in")
            << wed << kBaku
            << QList<TodoItem>{task(1, std::nullopt, wed.addSecs(-604800), TaskStatus::done),
                               task(2, std::nullopt, wed.addSecs(-604799), TaskStatus::done)}
            << QStringLiteral("done:2");

        // Task 2 is done with no done time: it is still in the done bucket, ahead of the timed
        // ones, and its past due day does not make it overdue. Then come 3 (60 s ago) and 1 (3
        // days ago).
        QTest::newRow("done: newest first, done without a time on top")
            << wed << kBaku
            << QList<TodoItem>{task(1, std::nullopt, wed.addDays(-3), TaskStatus::done),
                               task(2, at(kBaku, 2026, 12, 1, 12), std::nullopt, TaskStatus::done),
                               task(3, std::nullopt, wed.addSecs(-60), TaskStatus::done)}
            << QStringLiteral("done:2,3,1");

        // Task 1's done time a day ago puts it in done despite its doing status. Task 2's done
        // time of 8 days ago is outside the window, and the task shows in no bucket, not even
        // overdue.
        QTest::newRow("a done time wins over an open status and a past due day")
            << wed << kBaku
            << QList<TodoItem>{task(1, at(kBaku, 2026, 12, 1, 12), wed.addDays(-1), TaskStatus::doing),
                               task(2, at(kBaku, 2026, 12, 1, 12), wed.addDays(-8), TaskStatus::stuck)}
            << QStringLiteral("done:1");

        // The only task was done 9 days ago, so it is dropped and the expected description is
        // empty.
        QTest::newRow("only old done tasks: every bucket empty")
            << wed << kBaku
            << QList<TodoItem>{task(1, std::nullopt, wed.addDays(-9), TaskStatus::done)} << QString();

        // The same UTC instant is on different days in different zones: 16 Dec 02:00 UTC is
        // the 16th in Baku and still the 15th in Los Angeles.
        const QDateTime dueUtc = QDateTime(QDate(2026, 12, 16), QTime(2, 0), Qt::UTC);
        // Now is 13:00 on the 16th in Baku. The due time, 02:00 UTC, is 06:00 on the same day
        // there.
        QTest::newRow("utc due time, Baku: today")
            << QDateTime(QDate(2026, 12, 16), QTime(9, 0), Qt::UTC) << kBaku << QList<TodoItem>{task(1, dueUtc)}
            << QStringLiteral("today:1");
        // The same instants in Los Angeles: now is 01:00 on the 16th, due is 18:00 on the 15th, so
        // the task is overdue.
        QTest::newRow("utc due time, Los Angeles: yesterday")
            << QDateTime(QDate(2026, 12, 16), QTime(9, 0), Qt::UTC) << kLosAngeles << QList<TodoItem>{task(1, dueUtc)}
            << QStringLiteral("overdue:1");

        // Today's tasks are ordered 09:00, 09:30, 20:00. The undated tasks 3 and 5 keep their
        // input order.
        QTest::newRow("a bucket sorts by the due moment, not the day")
            << wed << kBaku
            << QList<TodoItem>{task(1, at(kBaku, 2026, 12, 16, 20)), task(2, at(kBaku, 2026, 12, 16, 9)),
                               task(3, std::nullopt), task(4, at(kBaku, 2026, 12, 16, 9, 30)), task(5, std::nullopt)}
            << QStringLiteral("today:2,4,1 noDate:3,5");
    }

    void buckets()
    {
        QFETCH(QDateTime, now);
        QFETCH(QTimeZone, zone);
        QFETCH(QList<TodoItem>, tasks);
        QFETCH(QString, expected);
        const MyWorkBuckets buckets = bucketMyWork(tasks, now, zone);
        // bucketMyWork holds all six buckets as entries, empty ones included.
        QCOMPARE(buckets.size(), 6);
        QCOMPARE(describe(buckets), expected);
    }

    void labels()
    {
        const LEn en;
        QStringList texts;
        for (const MyWorkBucket b : allMyWorkBuckets)
            texts << myWorkBucketLabel(en, b);
        // English labels in display order, then one Azerbaijani label, to see that the language
        // object picks the text.
        QCOMPARE(texts, (QStringList{"Overdue", "Today", "This week", "Later", "No date", "Done · last 7 days"}));
        QCOMPARE(myWorkBucketLabel(LAz(), MyWorkBucket::today), QStringLiteral("Bu gün"));
    }

    // The stored mode counts only when it is exactly "kanban"; a choice made before the
    // store was read wins over it.
    void boardMode_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("setTableFirst");
        QTest::addColumn<TaskBoardMode>("expected");
        QTest::newRow("kanban") << QVariant(QStringLiteral("kanban")) << false << TaskBoardMode::kanban;
        QTest::newRow("Kanban") << QVariant(QStringLiteral("Kanban")) << false << TaskBoardMode::table;
        QTest::newRow("table") << QVariant(QStringLiteral("table")) << false << TaskBoardMode::table;
        QTest::newRow("other text") << QVariant(QStringLiteral(" kanban")) << false << TaskBoardMode::table;
        QTest::newRow("nothing stored") << QVariant() << false << TaskBoardMode::table;
        QTest::newRow("set(table) before the read") << QVariant(QStringLiteral("kanban")) << true << TaskBoardMode::table;
    }

    void boardMode()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, setTableFirst);
        QFETCH(TaskBoardMode, expected);
        auto prefs = std::make_shared<MemoryPreferencesStore>();
        // An invalid variant stands for no stored value, so no key is inserted at all.
        if (stored.isValid())
            prefs->values.insert(TaskBoardModeController::preferenceKey, stored);
        // While holding is set, the store keeps reads pending until release(), which lets the test
        // act before the stored mode arrives.
        prefs->holding = true;
        state::Container c;
        c.overrideWithValue(preferencesStoreProvider, std::shared_ptr<PreferencesStore>(prefs));
        // The listener keeps the provider alive across the asynchronous read.
        const auto sub = c.listen(taskBoardModeProvider, [] {});
        // Before the stored value is read, the mode is table.
        QCOMPARE(c.read(taskBoardModeProvider), TaskBoardMode::table);
        // Waits until the controller's read is actually held in the store.
        QVERIFY(QTest::qWaitFor([&] { return prefs->heldCount() > 0; }, 2000)); // the read waits
        if (setTableFirst)
            c.notifier(taskBoardModeProvider)->set(TaskBoardMode::table);
        prefs->holding = false;
        prefs->release();
        // Waits until the read is done and nothing is held.
        QVERIFY(QTest::qWaitFor([&] { return c.notifier(taskBoardModeProvider)->loaded() && prefs->heldCount() == 0; }, 2000));
        // Lets queued updates land before the mode is compared.
        QCoreApplication::processEvents();
        QCOMPARE(c.read(taskBoardModeProvider), expected);
        // The early choice was also written, replacing the stored kanban.
        if (setTableFirst)
            QCOMPARE(prefs->values.value(TaskBoardModeController::preferenceKey).toString(), QStringLiteral("table"));
    }

    void boardModeIsStored()
    {
        auto prefs = std::make_shared<MemoryPreferencesStore>();
        state::Container c;
        c.overrideWithValue(preferencesStoreProvider, std::shared_ptr<PreferencesStore>(prefs));
        // await waits for set to finish its write to the store.
        testing::await(c.notifier(taskBoardModeProvider)->set(TaskBoardMode::kanban));
        QCOMPARE(c.read(taskBoardModeProvider), TaskBoardMode::kanban);
        QCOMPARE(prefs->values.value(TaskBoardModeController::preferenceKey).toString(), QStringLiteral("kanban"));
        // A failed write keeps the mode for this run.
        prefs->failWrites = true;
        testing::await(c.notifier(taskBoardModeProvider)->set(TaskBoardMode::table));
        QCOMPARE(c.read(taskBoardModeProvider), TaskBoardMode::table);
    }

    // The workspace's choice is reset by every change of identity; the folded groups are not.
    void holdersAcrossIdentities()
    {
        // The holder outlives the container that holds it.
        const state::StateProvider<qint64> key(QStringLiteral("testSessionKey"), [](state::Ref) { return qint64(1); });
        state::Container c;
        // The session key is made to depend on a local provider, so changing that provider changes
        // the identity.
        c.overrideWith(sessionKeyProvider, [&key](state::Ref ref) { return ref.watch(key); });
        // Both listeners keep the holders alive, so a reset comes from the identity change and not
        // from disposal.
        const auto a = c.listen(taskWorkspaceViewProvider, [] {});
        const auto b = c.listen(collapsedGroupsProvider, [] {});
        QCOMPARE(c.read(taskWorkspaceViewProvider), std::nullopt);
        c.set(taskWorkspaceViewProvider, std::optional<TasksView>(TasksView::board(5)));
        c.set(collapsedGroupsProvider, QSet<qint64>{12});
        QCOMPARE(c.read(taskWorkspaceViewProvider), std::optional<TasksView>(TasksView::board(5)));
        c.set(key, qint64(2));
        // Flush runs the dependants of the changed key before they are read.
        c.flush();
        // The workspace choice is cleared by the identity change, while the folded group 12 stays.
        QCOMPARE(c.read(taskWorkspaceViewProvider), std::nullopt);
        QCOMPARE(c.read(collapsedGroupsProvider), QSet<qint64>{12});
    }
};

// Runs without a GUI application; qWaitFor still spins the core event loop.
QTEST_GUILESS_MAIN(TstTaskHolders)
#include "tst_task_holders.moc"
