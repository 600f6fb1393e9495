// The board's pure rules: the colour of a new group, the table's grouping and entries, the
// row height and the width the table turns wide at, which cell of a wide row a click at a
// point reaches, and what the board's body shows for each state of the boards and the
// board's list; the rows' due dates, whose forms the board keeps, read as the vocabulary's.
#include "features/tasks/table/BoardTable.h"
#include "features/tasks/table/TaskBoardDates.h"
#include "features/tasks/TaskVocabulary.h"
#include "features/tasks/table/TaskBoardView.h"
#include "features/tasks/pickers/TaskPickers.h"
#include "features/tasks/table/TaskTableRow.h"

#include "L.h"

#include <QTest>

using namespace sovra;

namespace {

TaskBoard boardWith(const QList<std::optional<QString>> &colours, qint64 id = 7)
{
    TaskBoard::Fields f;
    f.id = id;
    f.name = QStringLiteral("Board");
    f.domain = QStringLiteral("nurlan-tikinti.az");
    for (int i = 0; i < colours.size(); ++i)
        f.groups.append(TaskGroup(100 + i, id, QStringLiteral("G%1").arg(i), colours[i], i));
    return TaskBoard(std::move(f));
}

TodoItem task(qint64 id, std::optional<qint64> group, bool done = false, TaskStatus status = TaskStatus::todo)
{
    TodoItem::Fields f;
    f.id = id;
    f.title = QStringLiteral("T%1").arg(id);
    f.boardId = 7;
    f.groupId = group;
    f.status = status;
    if (done)
        f.doneAt = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
    return TodoItem(std::move(f));
}

QList<qint64> idsOf(const QList<TodoItem> &tasks)
{
    QList<qint64> out;
    for (const TodoItem &t : tasks)
        out << t.id();
    return out;
}

QStringList keysOf(const QList<BoardTableEntry> &entries)
{
    QStringList out;
    for (const BoardTableEntry &e : entries)
        out << e.key;
    return out;
}

TasksClock fixedClock()
{
    return TasksClock{[] { return QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC); }, QTimeZone::utc()};
}

} // namespace

class TstBoardTable : public QObject {
    Q_OBJECT
private slots:
    // The kept form of a day is the vocabulary's, whichever language and year asked first:
    // the same day in two languages and two years, and the words of today, tomorrow and
    // yesterday.
    void keptDueDates()
    {
        const TasksClock clock = fixedClock();
        const QList<QDateTime> dates = {
            QDateTime(QDate(2026, 3, 20), QTime(9, 0), Qt::UTC),  QDateTime(QDate(2027, 3, 20), QTime(9, 0), Qt::UTC),
            QDateTime(QDate(2025, 12, 31), QTime(23, 0), Qt::UTC), QDateTime(QDate(2026, 3, 10), QTime(1, 0), Qt::UTC),
            QDateTime(QDate(2026, 3, 11), QTime(8, 0), Qt::UTC),  QDateTime(QDate(2026, 3, 9), QTime(8, 0), Qt::UTC),
            QDateTime(QDate(2026, 3, 20), QTime(18, 0), Qt::UTC)};
        for (int round = 0; round < 2; ++round)
            for (const QString &language : {QStringLiteral("az"), QStringLiteral("ru"), QStringLiteral("en"), QStringLiteral("tr")}) {
                const L &l = *lookupL(language);
                for (const QDateTime &date : dates)
                    QCOMPARE(taskBoardDate(date, l, clock), formatTaskDate(date, l, clock));
            }
    }

    void newGroupColour_data()
    {
        QTest::addColumn<QList<std::optional<QString>>>("colours");
        QTest::addColumn<QString>("expected");
        const QStringList palette = taskGroupPalette();
        QList<std::optional<QString>> all;
        for (const QString &c : palette)
            all << c;
        QTest::newRow("no groups") << QList<std::optional<QString>>{} << QStringLiteral("#7F77DD");
        QTest::newRow("first three in lower case")
            << QList<std::optional<QString>>{QStringLiteral("#7f77dd"), QStringLiteral("#1d9e75"), QStringLiteral("#d85a30")}
            << QStringLiteral("#378ADD");
        QTest::newRow("a gap is taken first")
            << QList<std::optional<QString>>{QStringLiteral("#1D9E75"), std::nullopt} << QStringLiteral("#7F77DD");
        QTest::newRow("foreign colours count for nothing")
            << QList<std::optional<QString>>{QStringLiteral("#123456"), QStringLiteral("#7F77DD")} << QStringLiteral("#1D9E75");
        QTest::newRow("all eight taken by eight groups") << all << QStringLiteral("#7F77DD");
        QTest::newRow("nine groups using all eight")
            << (all + QList<std::optional<QString>>{QStringLiteral("#7F77DD")}) << QStringLiteral("#1D9E75");
    }
    void newGroupColour()
    {
        QFETCH(QList<std::optional<QString>>, colours);
        QFETCH(QString, expected);
        QCOMPARE(newTaskGroupColor(boardWith(colours)), expected);
    }

    void grouping()
    {
        // Three groups; tasks without group or of an unknown group go to the first; finished
        // tasks follow the open ones in list order; a "done" status without a done time is open.
        const TaskBoard board = boardWith({QStringLiteral("#7F77DD"), QStringLiteral("#1D9E75"), std::nullopt});
        const QList<TodoItem> tasks{task(1, 101, true),  task(2, std::nullopt), task(3, 999),
                                    task(4, 101),        task(5, 100, true),    task(6, 100, false, TaskStatus::done),
                                    task(7, 101, true),  task(8, 100)};
        const auto groups = boardTableGroups(board, tasks, QStringLiteral("Tasks"));
        QCOMPARE(groups.size(), 3);
        QCOMPARE(idsOf(groups[0].tasks), (QList<qint64>{2, 3, 6, 8, 5}));
        QCOMPARE(idsOf(groups[1].tasks), (QList<qint64>{4, 1, 7}));
        QVERIFY(groups[2].tasks.isEmpty());
        QVERIFY(!groups[0].implicit);

        // Without groups: one implicit group 0 of the board, holding every task.
        const auto bare = boardTableGroups(boardWith({}), tasks, QStringLiteral("Tasks"));
        QCOMPARE(bare.size(), 1);
        QVERIFY(bare[0].implicit);
        QCOMPARE(bare[0].group.id(), 0);
        QCOMPARE(bare[0].group.boardId(), 7);
        QCOMPARE(bare[0].group.name(), QStringLiteral("Tasks"));
        QCOMPARE(bare[0].tasks.size(), tasks.size());
        QCOMPARE(idsOf(bare[0].tasks).mid(5), (QList<qint64>{1, 5, 7}));
    }

    void entries_data()
    {
        QTest::addColumn<int>("groups");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<bool>("manage");
        QTest::addColumn<QList<qint64>>("collapsed");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("wide, managed")
            << 2 << true << true << QList<qint64>{}
            << QStringList{"h100", "c100", "t1", "t2", "a100", "s100", "h101", "c101", "a101", "s101", "new"};
        QTest::newRow("narrow: no column labels")
            << 2 << false << false << QList<qint64>{}
            << QStringList{"h100", "t1", "t2", "a100", "s100", "h101", "a101", "s101"};
        QTest::newRow("a collapsed group shows only its header")
            << 2 << true << false << QList<qint64>{100} << QStringList{"h100", "h101", "c101", "a101", "s101"};
        QTest::newRow("implicit group: no New group even for a manager")
            << 0 << true << true << QList<qint64>{} << QStringList{"h0", "c0", "t1", "t2", "a0", "s0"};
        QTest::newRow("the implicit group collapses by id 0")
            << 0 << false << true << QList<qint64>{0} << QStringList{"h0"};
    }
    void entries()
    {
        QFETCH(int, groups);
        QFETCH(bool, wide);
        QFETCH(bool, manage);
        QFETCH(QList<qint64>, collapsed);
        QFETCH(QStringList, keys);
        QList<std::optional<QString>> colours;
        for (int i = 0; i < groups; ++i)
            colours << std::optional<QString>();
        const auto grouped = boardTableGroups(boardWith(colours), {task(1, 100), task(2, std::nullopt)}, "Tasks");
        const BoardTableLayout layout{wide, manage, QSet<qint64>(collapsed.begin(), collapsed.end())};
        const auto entries = boardTableEntries(grouped, layout, fixedClock());
        QCOMPARE(keysOf(entries), keys);

        for (const BoardTableEntry &e : entries) {
            if (e.kind != BoardTableModel::GroupHeader)
                continue;
            // The menu only for a manager and never on the implicit group; deletion only
            // with two groups or more; the first header has no gap above it.
            QCOMPARE(e.manage, manage && groups > 0);
            QCOMPARE(e.deletable, groups >= 2);
            QCOMPARE(e.first, e.key == keys.first());
            QCOMPARE(e.collapsed, collapsed.contains(e.groupId()));
        }
        // The card's first entry is its top: the column labels when wide, else the first row
        // (or the add field of an empty group).
        for (int i = 0; i < entries.size(); ++i)
            QCOMPARE(entries[i].cardTop, i > 0 && entries[i - 1].kind == BoardTableModel::GroupHeader &&
                                              entries[i].kind != BoardTableModel::GroupHeader);
    }

    void rowFacts()
    {
        TodoItem::Fields f;
        f.id = 5;
        f.title = QStringLiteral("Late");
        f.groupId = 100;
        f.status = TaskStatus::stuck;
        f.priority = TaskPriority::high;
        f.dueAt = QDateTime(QDate(2026, 3, 9), QTime(9, 0), Qt::UTC);
        const TodoItem late(f);
        f.id = 6;
        f.doneAt = QDateTime(QDate(2026, 3, 9), QTime(10, 0), Qt::UTC);
        const TodoItem finished(f);
        const auto grouped = boardTableGroups(boardWith({std::nullopt}), {finished, late}, "Tasks");
        const auto entries = boardTableEntries(grouped, {true, false, {}}, fixedClock());
        // Rows: the open task first; its effective status, priority and overdue flag.
        QCOMPARE(entries[2].key, QStringLiteral("t5"));
        QCOMPARE(entries[2].status, int(TasksModel::Stuck));
        QCOMPARE(entries[2].priority, int(TasksModel::High));
        QVERIFY(entries[2].overdue);
        QCOMPARE(entries[3].status, int(TasksModel::Done));
        QVERIFY(!entries[3].overdue);
        // The header counts open and finished; the status bar carries the group's tasks.
        QCOMPARE(entries[0].count, 2);
        QCOMPARE(entries.last().groupTasks.size(), 2);
    }

    void rowHeightAndWidth_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("height");
        QTest::newRow("1.0") << 1.0 << 44.0;
        QTest::newRow("1.5") << 1.5 << 66.0;
        QTest::newRow("below 1") << 0.85 << 44.0;
        QTest::newRow("never above 76") << 2.0 << 76.0;
    }
    void rowHeightAndWidth()
    {
        QFETCH(double, scale);
        QFETCH(double, height);
        QCOMPARE(boardTableRowHeight(scale), height);
        QVERIFY(BoardTableModel::isWide(720));
        QVERIFY(!BoardTableModel::isWide(719));
    }

    // A row 1200 wide and 44 high with 1 px hairlines: the card from 24 to 1176, the strip
    // 24–28, the title 28–670, the owner 671–791, the status 792–940 with its pill 797–935
    // and 5–39 high, the due date 941–1053 and the priority 1054–1178 (the fixed columns run
    // 2 px past the card, as the table always drew them).
    void rowCells_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<int>("cell");
        const int none = int(TaskTableCell::None);
        QTest::newRow("left margin") << 1200.0 << QPointF(10, 22) << none;
        QTest::newRow("group strip") << 1200.0 << QPointF(26, 22) << none;
        QTest::newRow("title, first pixel") << 1200.0 << QPointF(28, 22) << int(TaskTableCell::Title);
        QTest::newRow("title, last pixel") << 1200.0 << QPointF(669.9, 22) << int(TaskTableCell::Title);
        QTest::newRow("hairline after the title") << 1200.0 << QPointF(670.5, 22) << none;
        QTest::newRow("owner") << 1200.0 << QPointF(731, 22) << int(TaskTableCell::Owner);
        QTest::newRow("status column beside the pill") << 1200.0 << QPointF(794, 22) << none;
        QTest::newRow("above the pill") << 1200.0 << QPointF(866, 3) << none;
        QTest::newRow("pill") << 1200.0 << QPointF(866, 22) << int(TaskTableCell::Status);
        QTest::newRow("pill, bottom edge") << 1200.0 << QPointF(934.9, 38.9) << int(TaskTableCell::Status);
        QTest::newRow("due date") << 1200.0 << QPointF(997, 22) << int(TaskTableCell::Due);
        QTest::newRow("priority") << 1200.0 << QPointF(1100, 22) << int(TaskTableCell::Priority);
        QTest::newRow("right margin") << 1200.0 << QPointF(1190, 22) << none;
        QTest::newRow("above the row") << 1200.0 << QPointF(300, -1) << none;
        QTest::newRow("below the row") << 1200.0 << QPointF(300, 44) << none;
        // Wider: the title's column takes the width, the fixed columns move right.
        QTest::newRow("1400: title") << 1400.0 << QPointF(869, 22) << int(TaskTableCell::Title);
        QTest::newRow("1400: owner") << 1400.0 << QPointF(871, 22) << int(TaskTableCell::Owner);
        QTest::newRow("1400: pill") << 1400.0 << QPointF(1066, 22) << int(TaskTableCell::Status);
        // Too narrow for the columns: the title keeps 80 px.
        QTest::newRow("560: title keeps 80") << 560.0 << QPointF(107.9, 22) << int(TaskTableCell::Title);
        QTest::newRow("560: then the hairline") << 560.0 << QPointF(108.5, 22) << none;
    }
    void rowCells()
    {
        QFETCH(double, width);
        QFETCH(QPointF, point);
        QFETCH(int, cell);
        const TaskTableColumns columns = taskTableColumns(width, 44, 1);
        QCOMPARE(int(taskTableCellAt(columns, point)), cell);
    }

    void shown_data()
    {
        QTest::addColumn<int>("situation");
        QTest::addColumn<int>("expected");
        QTest::newRow("boards loading") << 0 << int(TaskBoardShown::loading);
        QTest::newRow("board known, list being fetched") << 1 << int(TaskBoardShown::loading);
        QTest::newRow("list loaded (empty)") << 2 << int(TaskBoardShown::content);
        QTest::newRow("list failed") << 3 << int(TaskBoardShown::listFailed);
        QTest::newRow("list failed, retry under way") << 4 << int(TaskBoardShown::loading);
        QTest::newRow("board not among the loaded boards") << 5 << int(TaskBoardShown::vanished);
        QTest::newRow("boards failed, none known") << 6 << int(TaskBoardShown::boardsFailed);
        QTest::newRow("boards failed, others known") << 7 << int(TaskBoardShown::vanished);
    }
    void shown()
    {
        QFETCH(int, situation);
        QFETCH(int, expected);
        const TasksView key = TasksView::board(7);
        const ApiError failure(ApiErrorKind::server, QStringLiteral("Down"));
        TasksState s;
        s.loading = situation == 0;
        if (situation >= 1 && situation <= 4)
            s.boards = {boardWith({})};
        if (situation == 7)
            s.boards = {boardWith({}, 8)};
        if (situation == 1 || situation == 4)
            s.fetching.insert(key);
        if (situation == 2)
            s.lists.append({key, {}});
        if (situation == 3 || situation == 4)
            s.listErrors.insert(key, failure);
        if (situation >= 6)
            s.error = failure;
        QCOMPARE(int(taskBoardShown(s, 7)), expected);
    }
};

QTEST_GUILESS_MAIN(TstBoardTable)
#include "tst_board_table.moc"
