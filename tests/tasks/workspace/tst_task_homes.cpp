// The tasks workspace and My work as tables: which list the workspace shows for a choice and
// a state, the navigation column's rows, My work's entries (titles, the column header, the
// card's ends, the origins), what My work shows without a list and the wide row's height;
// then the workspace's model against the stand-in across a boards reload and a deleted board.
#include "TasksFixture.h"

#include "DemoState.h"

#include "features/tasks/workspace/MyWorkModel.h"
#include "features/tasks/state/TaskHolders.h"
#include "features/tasks/workspace/TasksWorkspace.h"

#include <QSignalSpy>
#include <QTest>

using namespace sovra;
using namespace taskstest;

using Choice = std::optional<TasksView>;
// Registers the optional view with the meta-type system so that QTest::addColumn and QFETCH can
// carry a choice, including the empty one, through the data-driven rows below.
Q_DECLARE_METATYPE(Choice)
Q_DECLARE_METATYPE(TasksState)

namespace {

// My work's buckets and the fixed clock both read days in this zone, so "today" and "overdue"
// below are Baku's calendar days and not UTC's.
const QTimeZone kBaku("Asia/Baku");

// A board named "Board <id>" with an optional open count; the nav rows show no count both when the
// count is absent and when it is 0.
TaskBoard board(qint64 id, std::optional<qint64> open = std::nullopt, QList<TaskGroup> groups = {})
{
    TaskBoard::Fields f;
    f.id = id;
    f.name = QStringLiteral("Board %1").arg(id);
    f.domain = QStringLiteral("nurlan-tikinti.az");
    f.openCount = open;
    f.groups = std::move(groups);
    return TaskBoard(f);
}

// Every field but the id is optional; a task with no board id is the personal kind, and the title
// "t<id>" is never compared, only the id.
TodoItem task(qint64 id, std::optional<QDateTime> due = {}, std::optional<QDateTime> done = {},
              std::optional<qint64> boardId = {}, std::optional<qint64> groupId = {})
{
    TodoItem::Fields f;
    f.id = id;
    f.title = QStringLiteral("t%1").arg(id);
    f.dueAt = std::move(due);
    f.doneAt = std::move(done);
    f.boardId = boardId;
    f.groupId = groupId;
    return TodoItem(std::move(f));
}

/// A state: boards known (or none), whether a boards load runs, a failure, managed domains.
TasksState stateWith(QList<TaskBoard> boards, bool loading, bool failed = false, QStringList managed = {})
{
    // A failed load always carries the network error "No connection.", which the nav rows' error
    // entry repeats in parentheses.
    TasksState s;
    s.boards = std::move(boards);
    s.loading = loading;
    if (failed)
        s.error = ApiError(ApiErrorKind::network, QStringLiteral("No connection."));
    s.managed = std::move(managed);
    return s;
}


// Any kind not listed, in practice Board, reads "board"; describe then appends the board's id so
// that boards stay distinguishable.
QString nameOf(int kind)
{
    switch (kind) {
    case TasksWorkspaceModel::MyWork:
        return QStringLiteral("mine");
    case TasksWorkspaceModel::Personal:
        return QStringLiteral("personal");
    case TasksWorkspaceModel::Caption:
        return QStringLiteral("caption");
    case TasksWorkspaceModel::NewBoard:
        return QStringLiteral("new");
    case TasksWorkspaceModel::Error:
        return QStringLiteral("error");
    default:
        return QStringLiteral("board");
    }
}

// "mine:2* personal:5 caption board1 board3:3 new": each row, its count after ":", "*" when
// selected.
QString describe(const QList<TaskNavRow> &rows)
{
    QStringList out;
    for (const TaskNavRow &r : rows) {
        QString s = nameOf(r.kind);
        if (r.kind == TasksWorkspaceModel::Board)
            s += QString::number(r.boardId);
        if (r.kind == TasksWorkspaceModel::Error)
            s += u'(' + r.title + u')';
        // The count is a string, so an empty one (no count, or a 0 the model chose not to show)
        // adds nothing; e.g. personalOpen 5 gives "personal:5".
        if (!r.count.isEmpty())
            s += u':' + r.count;
        if (r.selected)
            s += u'*';
        out << s;
    }
    return out.join(u' ');
}

// "overdue(2,first) cols 1[ 2] today(1) 3[]": titles with their count, the column header,
// and each task with "[" where its card begins and "]" where it ends.
QString describe(const QList<MyWorkEntry> &entries)
{
    // Looked up with e.bucket as an index, so the words in the expected strings follow this order
    // of buckets.
    static const char *const names[] = {"overdue", "today", "thisWeek", "later", "noDate", "done"};
    QStringList out;
    for (const MyWorkEntry &e : entries) {
        if (e.kind == MyWorkModel::Title)
            out << QStringLiteral("%1(%2%3)").arg(QLatin1String(names[e.bucket])).arg(e.count).arg(e.first ? ",first" : "");
        else if (e.kind == MyWorkModel::Columns)
            out << QStringLiteral("cols");
        else
            out << (e.cardTop ? QStringLiteral("[") : QString()) + QString::number(e.task.id()) +
                       (e.cardBottom ? QStringLiteral("]") : QString());
    }
    return out.join(u' ');
}

// Every call returns the same instant, so the buckets and the kept date forms never move while a
// test runs.
TasksClock fixedClock(const QDateTime &now)
{
    return TasksClock{[now] { return now; }, kBaku};
}

} // namespace

class TstTaskHomes : public QObject {
    Q_OBJECT
private slots:
    void resolve_data()
    {
        QTest::addColumn<Choice>("choice");
        QTest::addColumn<TasksState>("state");
        QTest::addColumn<QString>("shown");

        const QList<TaskBoard> two{board(1), board(3)};
        // An empty string means no view at all yet: with no choice and no boards known, the first
        // load must end before My work or the personal list can be chosen.
        QTest::newRow("first load, nothing chosen") << Choice() << stateWith({}, true) << "";
        QTest::newRow("boards known, nothing chosen") << Choice() << stateWith(two, false) << "mine";
        QTest::newRow("a reload with boards known") << Choice() << stateWith(two, true) << "mine";
        // A finished load with no boards, failed or not, falls back to the personal list, since My
        // work is chosen only when boards exist.
        QTest::newRow("no boards") << Choice() << stateWith({}, false) << "personal";
        QTest::newRow("failed first load") << Choice() << stateWith({}, false, true) << "personal";
        QTest::newRow("personal chosen during the first load")
            << Choice(TasksView::personalKey()) << stateWith({}, true) << "personal";
        QTest::newRow("my work chosen without boards")
            << Choice(TasksView::mineKey()) << stateWith({}, false) << "mine";
        QTest::newRow("a known board") << Choice(TasksView::board(3)) << stateWith(two, false) << "board:3";
        QTest::newRow("a board known during a reload") << Choice(TasksView::board(3)) << stateWith(two, true) << "board:3";
        // A chosen board that is gone falls back as if nothing were chosen: My work while boards
        // remain, the personal list once none do.
        QTest::newRow("a board gone, others left")
            << Choice(TasksView::board(2)) << stateWith(two, false) << "mine";
        QTest::newRow("the last board gone") << Choice(TasksView::board(2)) << stateWith({}, false) << "personal";
        QTest::newRow("a board chosen before the boards are known")
            << Choice(TasksView::board(2)) << stateWith({}, true) << "";
    }
    void resolve()
    {
        QFETCH(Choice, choice);
        QFETCH(TasksState, state);
        QFETCH(QString, shown);
        // keyOf renders the resolved view as "mine", "personal" or "board:<id>", and as "" when
        // there is none.
        QCOMPARE(TasksWorkspaceModel::keyOf(TasksWorkspaceModel::resolve(choice, state)), shown);
    }

    void navRows_data()
    {
        QTest::addColumn<TasksState>("state");
        QTest::addColumn<Choice>("shown");
        QTest::addColumn<QString>("rows");

        QTest::newRow("no boards, managing nothing")
            << stateWith({}, false) << Choice(TasksView::personalKey()) << "personal*";
        // The "new" row appears only when the state lists a managed domain; the other rows are the
        // same as for a user who manages nothing.
        QTest::newRow("no boards, a manager") << stateWith({}, false, false, {QStringLiteral("nurlan-tikinti.az")})
                                              << Choice(TasksView::personalKey()) << "personal* new";
        QTest::newRow("no boards, the load failed")
            << stateWith({}, false, true) << Choice(TasksView::personalKey()) << "personal* error(No connection.)";
        // Once boards are known, a failed reload adds no error row, and the nav keeps the boards
        // from before.
        QTest::newRow("a failed reload keeps the boards, no banner")
            << stateWith({board(1)}, false, true) << Choice(TasksView::mineKey()) << "mine* personal caption board1";

        // Open counts: none and 0 show nothing; My work counts its open tasks once loaded.
        TasksState counted = stateWith({board(1), board(2, 0), board(3, 3)}, false);
        counted.personalOpen = 5;
        QTest::newRow("my work not loaded") << counted << Choice(TasksView::board(3))
                                            << "mine personal:5 caption board1 board2 board3:3*";
        // Traced: task 1 has no dates, task 2 is due now, tasks 3 and 4 are done, so two are open
        // and My work reads "mine:2".
        const QDateTime now = QDateTime(QDate(2026, 12, 16), QTime(17, 0), kBaku);
        counted.lists.append({TasksView::mineKey(), {task(1), task(2, now), task(3, now, now.addDays(-1)), task(4, {}, now)}});
        QTest::newRow("my work loaded") << counted << Choice(TasksView::mineKey())
                                        << "mine:2* personal:5 caption board1 board2 board3:3";
        // A list holding only a finished task shows no count on My work, just as an open count of
        // 0 does for a board.
        counted.lists[0].second = {task(3, now, now)};
        QTest::newRow("my work all done") << counted << Choice(TasksView::personalKey())
                                          << "mine personal:5* caption board1 board2 board3:3";
    }
    void navRows()
    {
        QFETCH(TasksState, state);
        QFETCH(Choice, shown);
        QFETCH(QString, rows);
        QCOMPARE(describe(TasksWorkspaceModel::navRowsOf(state, shown)), rows);
    }

    void myWorkEntries_data()
    {
        QTest::addColumn<QList<TodoItem>>("tasks");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<QString>("entries");

        // Wednesday 16 December 2026, 17:00 in Baku.
        const QDateTime now(QDate(2026, 12, 16), QTime(17, 0), kBaku);
        // Traced against 17:00 on the 16th: tasks 1 and 2 are overdue, task 3 (due in an hour) is
        // today, task 4 has no date, task 6 was done yesterday, and task 5, done 604800 s (seven
        // days) ago, appears nowhere.
        const QList<TodoItem> tasks{task(1, now.addDays(-2)), task(2, now.addDays(-1)), task(3, now.addSecs(3600)),
                                    task(4), task(5, {}, now.addSecs(-604800)), task(6, {}, now.addDays(-1))};
        QTest::newRow("narrow") << tasks << false
                                << "overdue(2,first) [1 2] today(1) [3] noDate(1) [4] done(1) [6]";
        // When wide, the column header opens the card in place of the first row's top, so row 1
        // loses its "[" while the later buckets keep theirs.
        QTest::newRow("wide: one column header, above the first bucket's rows")
            << tasks << true << "overdue(2,first) cols 1 2] today(1) [3] noDate(1) [4] done(1) [6]";
        QTest::newRow("only old done tasks: nothing") << QList<TodoItem>{task(5, {}, now.addSecs(-604800))} << true << "";
    }
    void myWorkEntries()
    {
        QFETCH(QList<TodoItem>, tasks);
        QFETCH(bool, wide);
        QFETCH(QString, entries);
        const QDateTime now(QDate(2026, 12, 16), QTime(17, 0), kBaku);
        const TasksClock clock = fixedClock(now);
        // entriesOf gets an empty board list here, so no row has an origin; origins are checked
        // separately in myWorkOrigins.
        QCOMPARE(describe(MyWorkModel::entriesOf(bucketMyWork(tasks, now, kBaku), {}, wide, clock)), entries);
    }

    void myWorkOrigins()
    {
        const QDateTime now(QDate(2026, 12, 16), QTime(17, 0), kBaku);
        const TaskGroup group(12, 1, QStringLiteral("Karkas"), QStringLiteral("#1D9E75"), 1);
        const QList<TaskBoard> boards{board(1, 3, {group})};
        // All four are due yesterday, so they share one overdue title: task 1 is personal, 2 is on
        // board 1 in group 12, 3 is on board 1 in unknown group 99, and 4 is on board 7, which the
        // boards list does not hold.
        const QList<TodoItem> tasks{task(1, now.addDays(-1)), task(2, now.addDays(-1), {}, 1, 12),
                                    task(3, now.addDays(-1), {}, 1, 99), task(4, now.addDays(-1), {}, 7, 12)};
        const QList<MyWorkEntry> entries = MyWorkModel::entriesOf(bucketMyWork(tasks, now, kBaku), boards, false,
                                                                  fixedClock(now));
        // One title followed by four rows, which in list order are entries 1 to 4.
        QCOMPARE(entries.size(), 5);
        // A personal task, and one of a board the user no longer sees: no origin.
        QCOMPARE(entries[1].origin, QString());
        QCOMPARE(entries[4].origin, QString());
        QCOMPARE(entries[2].origin, QStringLiteral("Board 1 · Karkas"));
        QCOMPARE(entries[2].group.value<TaskGroup>(), group);
        // A group not among the board's: the board alone, and no group for the dot's colour.
        QCOMPARE(entries[3].origin, QStringLiteral("Board 1"));
        QVERIFY(!entries[3].group.isValid());
        QVERIFY(entries[1].overdue);
    }

    void myWorkShown_data()
    {
        QTest::addColumn<TasksState>("state");
        QTest::addColumn<int>("shown");

        const TasksView mine = TasksView::mineKey();
        TasksState s;
        // No My work list and no fetch under way still reads as Loading; a list error reads as
        // Failed until a fetch of that list starts again.
        QTest::newRow("not loaded") << s << int(MyWorkModel::Loading);
        s.listErrors.insert(mine, ApiError(ApiErrorKind::server, QStringLiteral("Down.")));
        QTest::newRow("failed") << s << int(MyWorkModel::Failed);
        s.fetching.insert(mine);
        QTest::newRow("failed, retried") << s << int(MyWorkModel::Loading);
        s = TasksState();
        s.lists.append({mine, {}});
        QTest::newRow("empty") << s << int(MyWorkModel::Empty);
        s.lists[0].second = {task(1)};
        QTest::newRow("a task") << s << int(MyWorkModel::List);
    }
    void myWorkShown()
    {
        QFETCH(TasksState, state);
        QFETCH(int, shown);
        // The real current time is enough here, because the one task below has no due or done
        // time, so its bucket does not depend on the time.
        const QDateTime now = QDateTime::currentDateTime();
        std::optional<MyWorkBuckets> buckets;
        // Buckets exist only when the state holds My work's list; a null pointer tells shownOf
        // that there is no list yet.
        if (const TaskRows *list = state.findList(TasksView::mineKey()))
            buckets = bucketMyWork(*list, now, kBaku);
        QCOMPARE(int(MyWorkModel::shownOf(state, buckets ? &*buckets : nullptr)), shown);
    }

    void wideRowHeight()
    {
        // 54 per unit of scale, never below 54 (0.9 gives 54) and never above 90 (2.0 gives 90);
        // 1.66 gives 54 × 1.66 = 89.64.
        for (const auto &[scale, height] : {std::pair{0.9, 54.0}, {1.0, 54.0}, {1.5, 81.0}, {1.66, 89.64}, {2.0, 90.0}})
            QCOMPARE(MyWorkModel::wideRowHeight(scale), height);
    }

    // A user without boards keeps the personal list on show through a refresh (the boards
    // reload runs with no board known), and a change of identity still clears it.
    void refreshWithoutBoardsKeepsThePersonalList()
    {
        Fixture f;
        const QList<standin::TaskBoard> boards = f.server.state().boards;
        f.server.state().boards.clear();
        f.start({kAysel});
        QVERIFY(f.boardsLoaded());
        TasksWorkspaceModel ws(&f.app->c);
        QCOMPARE(ws.viewKey(), QStringLiteral("personal"));
        QSignalSpy changed(&ws, &TasksWorkspaceModel::viewChanged);
        // Holding the boards answer keeps the reload pending, so the view can be checked while
        // loading is true.
        f.hold(QStringLiteral("boards"));
        ws.refresh();
        QVERIFY(QTest::qWaitFor([&] { return f.state().loading; }, 5000));
        QCOMPARE(ws.viewKey(), QStringLiteral("personal"));
        f.release(QStringLiteral("boards"));
        QVERIFY(QTest::qWaitFor([&] { return !f.state().loading; }, 5000));
        QCOMPARE(ws.viewKey(), QStringLiteral("personal"));
        // The personal list stayed on show through the whole refresh, without one view change.
        QCOMPARE(changed.count(), 0);

        // With boards back and their answer held, a new identity clears the view until the boards
        // arrive, and then it resolves to My work.
        f.server.state().boards = boards;
        f.hold(QStringLiteral("boards"));
        f.app->signIn(kNurlan);
        QVERIFY(QTest::qWaitFor([&] { return !ws.hasView(); }, 5000));
        f.release(QStringLiteral("boards"));
        QVERIFY(QTest::qWaitFor([&] { return ws.viewKey() == QStringLiteral("mine"); }, 5000));
    }

    // The shown board deleted: My work while other boards remain, and the header's board
    // follows; the stored choice is not rewritten until the menu clears it.
    void deletedBoardFallsBack()
    {
        Fixture f;
        f.start({kNurlan});
        QVERIFY(f.boardsLoaded());
        TasksWorkspaceModel ws(&f.app->c);
        // Board 3 is one the signed-in user manages, which managesBoard confirms before the
        // deletion.
        ws.select(TasksModel::Board, 3);
        QCOMPARE(ws.viewKey(), QStringLiteral("board:3"));
        QCOMPARE(ws.boardName(), f.state().boardById(3)->name());
        QVERIFY(ws.managesBoard());
        await(f.tasks()->deleteBoard(*f.state().boardById(3)));
        // Once the awaited deletion returns, the view has fallen back to My work and the header's
        // board is empty.
        QCOMPARE(ws.viewKey(), QStringLiteral("mine"));
        QVERIFY(!ws.board().isValid());
        // The stored choice still names board 3; only clearSelection empties it, and the view
        // stays on My work either way.
        QVERIFY(f.app->c.read(taskWorkspaceViewProvider) == Choice(TasksView::board(3)));
        ws.clearSelection();
        QVERIFY(!f.app->c.read(taskWorkspaceViewProvider));
        QCOMPARE(ws.viewKey(), QStringLiteral("mine"));
    }
};

// Runs without a GUI application, since these tests build models and states and draw no window.
QTEST_GUILESS_MAIN(TstTaskHomes)
#include "tst_task_homes.moc"
