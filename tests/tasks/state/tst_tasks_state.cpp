// The tasks state's queries, the list keys, the token rule, a task's overdue day in a fixed
// clock and zone, the assignee set comparison and task equality: pure values, no service.
#include "features/tasks/state/TasksController.h"
#include "features/tasks/state/TasksState.h"

#include "core/auth/AuthState.h"

#include "core/state/KeyedListModel.h"

#include <QJsonObject>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace sovra;

namespace {

TodoItem task(qint64 id, const QString &title, std::optional<qint64> boardId = std::nullopt)
{
    TodoItem::Fields f;
    f.id = id;
    f.title = title;
    f.boardId = boardId;
    return TodoItem(f);
}

TaskBoard board(qint64 id, const QString &domain, bool canManage = false)
{
    TaskBoard::Fields f;
    f.id = id;
    f.name = QStringLiteral("Board %1").arg(id);
    f.domain = domain;
    f.canManage = canManage;
    return TaskBoard(f);
}

QDateTime at(const char *iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate); }

/// Puts TZ back as it is now when the guard goes.
auto keepTz()
{
    return qScopeGuard([was = qgetenv("TZ")] {
        if (was.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", was);
    });
}

} // namespace

class TasksStateTest : public QObject {
    Q_OBJECT
private slots:
    void keysCompareByKindAndBoard()
    {
        QCOMPARE(TasksView::board(5), TasksView::board(5));
        QCOMPARE(qHash(TasksView::board(5)), qHash(TasksView::board(5)));
        QVERIFY(!(TasksView::board(5) == TasksView::board(6)));
        QVERIFY(!(TasksView::board(5) == TasksView::personalKey()));
        QVERIFY(!(TasksView::board(5) == TasksView::mineKey()));
        QVERIFY(!(TasksView::mineKey() == TasksView::personalKey()));
        // A board of id 0 is still a board, not the personal list.
        QVERIFY(!(TasksView::board(0) == TasksView::personalKey()));
        QSet<TasksView> keys{TasksView::mineKey(), TasksView::personalKey(), TasksView::board(0), TasksView::board(5)};
        QCOMPARE(keys.size(), 4);
        QVERIFY(keys.contains(TasksView::board(5)));
    }

    void itemOfTakesTheEarliestLoadedCopyThenLoose()
    {
        TasksState s;
        s.lists = {{TasksView::mineKey(), {task(1, "a"), task(2, "mine copy")}},
                   {TasksView::board(7), {task(2, "board copy", 7), task(3, "c", 7)}}};
        s.loose = {{2, task(2, "loose copy")}, {9, task(9, "only loose")}};
        QCOMPARE(s.itemOf(2)->title(), QStringLiteral("mine copy"));
        QCOMPARE(s.itemOf(3)->title(), QStringLiteral("c"));
        QCOMPARE(s.itemOf(9)->title(), QStringLiteral("only loose"));
        QVERIFY(!s.itemOf(42));
        QVERIFY(s.listOf(TasksView::board(7)));
        QVERIFY(!s.listOf(TasksView::personalKey()));
    }

    void boardsAndManaging()
    {
        TasksState s;
        s.boards = {board(0, "a.az"), board(4, "nurlan-tikinti.az"), board(4, "second copy"), board(5, "b.az", true)};
        QVERIFY(!s.boardById(std::nullopt)); // even though a board has id 0
        QCOMPARE(s.boardById(0)->id(), 0);
        QCOMPARE(s.boardById(4)->domain(), QStringLiteral("nurlan-tikinti.az"));
        QVERIFY(!s.boardById(6));
        QVERIFY(!s.canManage()); // a board the service lets us manage is not a managed domain
        QVERIFY(s.managesBoard(*s.boardById(5)));
        s.managed = {QStringLiteral("nurlan-tikinti.az")};
        QVERIFY(s.canManage());
        QVERIFY(s.managesBoard(board(1, "nurlan-tikinti.az")));
        QVERIFY(!s.managesBoard(board(1, "Nurlan-Tikinti.az"))); // the domain as written
        QVERIFY(!s.managesBoard(board(1, "b.az")));
    }

    void copyWithKeepsWhatIsNotGiven()
    {
        TasksState s;
        s.error = ApiError(ApiErrorKind::server, QStringLiteral("down"));
        s.personalOpen = 3;
        TasksStateChanges c;
        c.loading = false;
        const TasksState kept = s.copyWith(c);
        QVERIFY(kept.error);
        QCOMPARE(kept.personalOpen, 3);
        QCOMPARE(kept.loading, false);
        c.clearError = true;
        c.error = ApiError(ApiErrorKind::network, QStringLiteral("ignored"));
        QVERIFY(!s.copyWith(c).error); // clearing wins over a value
    }

    void statusAndToken()
    {
        TodoItem::Fields f;
        f.status = TaskStatus::doing;
        f.doneAt = at("2026-03-01T10:00:00Z");
        QVERIFY(taskStatusOf(TodoItem(f)) == TaskStatus::done);
        f.doneAt.reset();
        QVERIFY(taskStatusOf(TodoItem(f)) == TaskStatus::doing);

        CompanySession::Fields company;
        company.token = QStringLiteral("company-token");
        company.email = QStringLiteral("nurlan@nurlan-tikinti.az");
        AuthState session;
        QVERIFY(!tasksToken(session));
        session.company = CompanySession(company);
        QCOMPARE(tasksToken(session), std::optional<QString>(QStringLiteral("company-token")));
        session.activeEmail = QStringLiteral("aysel@nurlan-tikinti.az");
        QVERIFY(!tasksToken(session)); // a mailbox is active: its own token goes
    }

    void overdue_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("due");
        QTest::addColumn<bool>("done");
        QTest::addColumn<bool>("overdue");
        // Baku is UTC+4: 19:59 UTC on the 9th is 23:59 on the 9th there, 20:01 UTC the 10th.
        QTest::newRow("due yesterday 23:59 local") << "Asia/Baku" << "2026-03-10T14:00:00Z" << "2026-03-09T19:59:00Z" << false << true;
        QTest::newRow("due today 00:01 local, now 18:00") << "Asia/Baku" << "2026-03-10T14:00:00Z" << "2026-03-09T20:01:00Z" << false << false;
        QTest::newRow("the same instants in UTC are one day") << "UTC" << "2026-03-10T14:00:00Z" << "2026-03-09T20:01:00Z" << false << true;
        QTest::newRow("due later today") << "Asia/Baku" << "2026-03-10T05:00:00Z" << "2026-03-10T19:00:00Z" << false << false;
        QTest::newRow("done is never overdue") << "Asia/Baku" << "2026-03-10T14:00:00Z" << "2026-03-01T10:00:00Z" << true << false;
        QTest::newRow("no due time") << "Asia/Baku" << "2026-03-10T14:00:00Z" << "" << false << false;
        // A zone behind UTC: 02:00 UTC on the 10th is still the 9th in New York.
        QTest::newRow("late evening west of UTC") << "America/New_York" << "2026-03-10T02:00:00Z" << "2026-03-09T05:00:00Z" << false << false;
    }
    void overdue()
    {
        QFETCH(QString, zone);
        QFETCH(QString, now);
        QFETCH(QString, due);
        QFETCH(bool, done);
        QFETCH(bool, overdue);
        TodoItem::Fields f;
        f.status = done ? TaskStatus::done : TaskStatus::todo;
        if (!due.isEmpty())
            f.dueAt = QDateTime::fromString(due, Qt::ISODate);
        if (done)
            f.doneAt = QDateTime::fromString(now, Qt::ISODate);
        const QDateTime moment = QDateTime::fromString(now, Qt::ISODate);
        const TasksClock clock{[moment] { return moment; }, QTimeZone(zone.toLatin1())};
        QCOMPARE(isTaskOverdue(TodoItem(f), clock), overdue);
    }

    // The system clock judges by the system's zone as it is at each use: a task due in the
    // afternoon of 1 March (UTC) is a day late in Tokyo after midnight there, not yet in
    // Los Angeles.
    void systemClockFollowsAChangeOfZone()
    {
        const auto restore = keepTz();
        const TasksClock clock = TasksClock::system();
        TodoItem::Fields f;
        f.dueAt = at("2026-03-01T14:00:00Z");
        const TodoItem task(f);
        const QDateTime now = at("2026-03-01T16:00:00Z");
        qputenv("TZ", "Asia/Tokyo");
        QCOMPARE(clock.zoneNow().id(), QByteArray("Asia/Tokyo"));
        QVERIFY(isTaskOverdue(task, now, clock.zoneNow()));
        qputenv("TZ", "America/Los_Angeles");
        QCOMPARE(clock.zoneNow().id(), QByteArray("America/Los_Angeles"));
        QVERIFY(!isTaskOverdue(task, now, clock.zoneNow()));
    }

    // The application's clock is made again when the system's zone changes, so that the views
    // that follow it redraw their dates; a clock made again in the same zone tells nobody.
    void theClockHolderTellsOfANewZone()
    {
        const auto restore = keepTz();
        qputenv("TZ", "Asia/Tokyo");
        state::Container c;
        int told = 0;
        const state::Subscription watch = c.listen(tasksClockProvider, [&told] { ++told; });
        QCOMPARE(c.read(tasksClockProvider).zoneNow().id(), QByteArray("Asia/Tokyo"));
        QTest::qWait(1500);
        QCOMPARE(told, 0);
        qputenv("TZ", "America/Los_Angeles");
        QTRY_COMPARE_WITH_TIMEOUT(told, 1, 5000);
        QCOMPARE(c.read(tasksClockProvider).zoneNow().id(), QByteArray("America/Los_Angeles"));
    }

    void statusDoneWithoutDoneTimeIsJudgedByItsDay()
    {
        TodoItem::Fields f;
        f.status = TaskStatus::done;
        f.dueAt = at("2026-03-01T10:00:00Z");
        const QDateTime now = at("2026-03-10T10:00:00Z");
        QVERIFY(isTaskOverdue(TodoItem(f), now, QTimeZone("UTC")));
    }

    void sameEmails_data()
    {
        QTest::addColumn<QStringList>("next");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<bool>("same");
        QTest::newRow("order and case") << QStringList{"B@x.az", "A@x.az"} << QStringList{"a@x.az", "b@x.az"} << true;
        QTest::newRow("a repeat hides nothing") << QStringList{"a@x.az", "b@x.az"} << QStringList{"a@x.az", "a@x.az"} << false;
        QTest::newRow("repeats of the same set") << QStringList{"a@x.az", "a@x.az"} << QStringList{"A@x.az"} << true;
        QTest::newRow("one more") << QStringList{"a@x.az", "b@x.az"} << QStringList{"a@x.az"} << false;
        QTest::newRow("one less") << QStringList{"a@x.az"} << QStringList{"a@x.az", "b@x.az"} << false;
        QTest::newRow("both empty") << QStringList{} << QStringList{} << true;
    }
    void sameEmails()
    {
        QFETCH(QStringList, next);
        QFETCH(QStringList, present);
        QFETCH(bool, same);
        QCOMPARE(TasksController::_sameEmails(next, present), same);
        QCOMPARE(TasksController::_sameEmails(present, next), same);
    }

    void tasksCompareFieldByField()
    {
        const QJsonObject json{{"id", 7},
                               {"title", "Beton"},
                               {"due_at", "2026-03-10T10:00:00.000Z"},
                               {"status", "doing"},
                               {"assignees", QJsonArray{QJsonObject{{"email", "a@x.az"}, {"name", "A"}}}},
                               {"checklist", QJsonArray{QJsonObject{{"id", 1}, {"title", "x"}, {"is_done", true}}}},
                               {"attachments", QJsonArray{QJsonObject{{"id", 3}, {"name", "a.pdf"}, {"size", 10}}}}};
        const TodoItem a = TodoItem::parse(json);
        QVERIFY(a == TodoItem::parse(json)); // two parses: not shared, equal by their fields
        const TodoItem copy = a;
        QVERIFY(copy == a);
        QVERIFY(!(a.copyWith({.updatesCount = 1}) == a));
        QVERIFY(!(a.copyWith({.checklist = QList<ChecklistItem>{ChecklistItem(1, "x", false, 0)}}) == a));
        QVERIFY(!(a.copyWith({.assignees = QList<TaskAssignee>{TaskAssignee("a@x.az", "Other")}}) == a));
        QJsonObject moved = json;
        moved["attachments"] = QJsonArray{QJsonObject{{"id", 3}, {"name", "a.pdf"}, {"size", 11}}};
        QVERIFY(!(TodoItem::parse(moved) == a));
        QVERIFY(TodoItem() == TodoItem());
    }

    void rowsShownAgainChangeOnlyWhereTheyDiffer()
    {
        KeyedListModel<TodoItem> rows([](const TodoItem &t) { return QString::number(t.id()); });
        const QList<TodoItem> first{task(1, "a"), task(2, "b"), task(3, "c")};
        rows.setItems(first);
        QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);
        QSignalSpy moved(&rows, &QAbstractItemModel::rowsMoved);
        auto titles = [&] {
            QStringList out;
            for (const TodoItem &t : rows.items())
                out << t.title();
            return out;
        };

        rows.setItems(first); // the same list: nothing
        QCOMPARE(changed.size(), 0);
        rows.setItems({first[0], first[1].copyWith({.updatesCount = 2}), first[2]});
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.last().at(0).toModelIndex().row(), 1);
        QCOMPARE(changed.last().at(1).toModelIndex().row(), 1);
        QCOMPARE(rows.items().at(1).updatesCount(), 2);

        // The same length with keys moved, or one key replaced, is not an edit in place.
        rows.setItems({task(1, "a"), task(3, "c"), task(2, "b")});
        QCOMPARE(titles(), (QStringList{"a", "c", "b"}));
        QCOMPARE(moved.size(), 1);
        QCOMPARE(rows.indexOf(QStringLiteral("2")), 2);
        rows.setItems({task(1, "a"), task(4, "d"), task(2, "b")});
        QCOMPARE(titles(), (QStringList{"a", "d", "b"}));
        QCOMPARE(removed.size(), 1);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(rows.indexOf(QStringLiteral("3")), -1);
        QCOMPARE(rows.indexOf(QStringLiteral("4")), 1);
    }

    // A task list over several chunks: reading it, and the copies an edit makes.
    void taskRowsShareWhatAnEditLeaves()
    {
        QList<TodoItem> plain;
        for (int i = 0; i < 150; ++i) // two full chunks and a part of a third
            plain.append(task(i + 1, QString::number(i)));
        const TaskRows rows(plain);
        QCOMPARE(rows.size(), 150);
        QCOMPARE(rows.at(0).id(), 1);
        QCOMPARE(rows.at(TaskRows::kChunk).id(), TaskRows::kChunk + 1);
        QCOMPARE(rows.last().id(), 150);
        QCOMPARE(rows.toList(), plain);
        QVERIFY(rows == plain);
        qint64 sum = 0;
        for (const TodoItem &t : rows)
            sum += t.id();
        QCOMPARE(sum, 150 * 151 / 2);
        QCOMPARE(std::count_if(rows.begin(), rows.end(), [](const TodoItem &t) { return t.id() % 2 == 0; }), 75);
        QCOMPARE(rows.indexOfId(150), 149);
        QCOMPARE(rows.indexOfId(151), -1);

        // One row replaced: the new list differs there only, and shares every other chunk.
        const qsizetype edited = TaskRows::kChunk + 3;
        const TodoItem renamed = rows.at(edited).copyWith({.updatesCount = 5});
        const TaskRows next = rows.replaced(edited, renamed);
        QCOMPARE(rows.at(edited).updatesCount(), 0); // the old list is untouched
        QCOMPARE(next.at(edited).updatesCount(), 5);
        QVERIFY(!next.isSharedWith(rows));
        QVERIFY(next.sharesChunk(rows, 0));
        QVERIFY(!next.sharesChunk(rows, 1));
        QVERIFY(next.sharesChunk(rows, 2));
        const auto changed = next.changedFrom(rows);
        QVERIFY(changed);
        QCOMPARE(changed->size(), 1);
        QCOMPARE(changed->first().first, int(edited));
        QCOMPARE(changed->first().second, renamed);
        QVERIFY(next != rows);
        QVERIFY(next.replaced(edited, rows.at(edited)) == rows); // equal by value again
        QVERIFY(rows.changedFrom(TaskRows(plain))->isEmpty());   // equal, stored apart

        // Edits that move rows keep the order and every chunk full but the last.
        TaskRows moved = rows;
        moved.prepend(task(0, "first"));
        moved.insert(100, task(1000, "middle"));
        moved.append(task(2000, "last"));
        QCOMPARE(moved.size(), 153);
        QCOMPARE(moved.first().id(), 0);
        QCOMPARE(moved.at(100).id(), 1000);
        QCOMPARE(moved.at(TaskRows::kChunk).id(), TaskRows::kChunk); // shifted by one
        QCOMPARE(moved.last().id(), 2000);
        QCOMPARE(rows.size(), 150);
        QVERIFY(!moved.changedFrom(rows)); // another length: no edit in place
        QCOMPARE(moved.chunkCount(), (153 + TaskRows::kChunk - 1) / TaskRows::kChunk);

        const TaskRows none;
        QVERIFY(none.isEmpty());
        QVERIFY(none.begin() == none.end());
        QVERIFY(none.changedFrom(TaskRows())->isEmpty());
    }
};

QTEST_GUILESS_MAIN(TasksStateTest)
#include "tst_tasks_state.moc"
