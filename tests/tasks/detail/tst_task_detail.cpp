// The task detail's view model: where a task belongs (heading and group row), the checklist's
// tally and the panel's width as tables, and against the stand-in that the detail follows its
// own task only: an edit of another task, or new open counts, leave it alone.
#include "TasksFixture.h"

#include "features/tasks/detail/TaskDetail.h"
#include "features/tasks/state/TasksModel.h"

using namespace taskstest;

namespace {

TaskBoard boardWith(QList<TaskGroup> groups)
{
    TaskBoard::Fields f;
    f.id = 7;
    f.name = QStringLiteral("Site");
    f.domain = QStringLiteral("nurlan-tikinti.az");
    f.groups = std::move(groups);
    return TaskBoard(std::move(f));
}

TodoItem taskIn(std::optional<qint64> boardId, std::optional<qint64> groupId)
{
    TodoItem::Fields f;
    f.id = 1;
    f.title = QStringLiteral("t");
    f.boardId = boardId;
    f.groupId = groupId;
    return TodoItem(std::move(f));
}

TodoItem anyOf(const QList<TodoItem> &tasks, qint64 notId)
{
    for (const TodoItem &t : tasks)
        if (t.id() != notId)
            return t;
    return {};
}

} // namespace

class TaskDetailTest : public QObject {
    Q_OBJECT
private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::English)); }

    void place_data()
    {
        QTest::addColumn<bool>("onBoard");
        QTest::addColumn<bool>("hasGroups");
        QTest::addColumn<int>("groupId"); // 0: none
        QTest::addColumn<QString>("boardName");
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("groupRow");

        QTest::newRow("personal") << false << false << 0 << QString() << QString() << false;
        QTest::newRow("found") << true << true << 12 << "Site" << "Frame" << true;
        QTest::newRow("unknown group") << true << true << 99 << "Site" << QString() << true;
        QTest::newRow("no group id") << true << true << 0 << "Site" << QString() << true;
        QTest::newRow("board without groups") << true << false << 12 << "Site" << QString() << false;
    }
    void place()
    {
        QFETCH(bool, onBoard);
        QFETCH(bool, hasGroups);
        QFETCH(int, groupId);
        QFETCH(QString, boardName);
        QFETCH(QString, group);
        QFETCH(bool, groupRow);
        const QList<TaskGroup> groups = hasGroups
            ? QList<TaskGroup>{TaskGroup(11, 7, QStringLiteral("Prep"), QStringLiteral("#7F77DD"), 0),
                               TaskGroup(12, 7, QStringLiteral("Frame"), std::nullopt, 1)}
            : QList<TaskGroup>();
        const std::optional<TaskBoard> board = onBoard ? std::optional(boardWith(groups)) : std::nullopt;
        const TodoItem task = taskIn(onBoard ? std::optional<qint64>(7) : std::nullopt,
                                     groupId ? std::optional<qint64>(groupId) : std::nullopt);
        const TaskPlace p = taskPlaceOf(task, board);
        QCOMPARE(p.boardName, boardName);
        QCOMPARE(p.group ? p.group->name() : QString(), group);
        QCOMPARE(p.boardHasGroups, groupRow);
    }

    void tallyAndWidth()
    {
        QCOMPARE(checklistTally({}), QString());
        QList<ChecklistItem> five;
        for (int i = 0; i < 5; ++i)
            five << ChecklistItem(i + 1, QStringLiteral("s"), i < 2, i);
        QCOMPARE(checklistTally(five), QStringLiteral("2/5"));
        QCOMPARE(checklistTally({ChecklistItem(-1, QStringLiteral("pending"), false, 0)}), QStringLiteral("0/1"));

        QCOMPARE(taskDetailPanelWidth(1400), 560.0);
        QCOMPARE(taskDetailPanelWidth(1100), 506.0);
        QCOMPARE(taskDetailPanelWidth(1000), 460.0);
    }

    // The detail of a board task looks at its task, its board's shown parts and the
    // moderation flag apart: other tasks' edits and new counts change none of them.
    void followsOnlyItsOwnTask()
    {
        Fixture f;
        f.start();
        QVERIFY(f.boardsLoaded());
        await(f.tasks()->load(TasksView::board(1)));
        const QList<TodoItem> board = f.list(TasksView::board(1));
        QVERIFY(board.size() > 2);
        const TodoItem mine = board.first();

        TaskDetailModel detail(&f.app->c);
        QSignalSpy taskSpy(&detail, &TaskDetailModel::taskChanged);
        QSignalSpy boardSpy(&detail, &TaskDetailModel::boardChanged);
        detail.setTaskId(mine.id());
        QVERIFY(detail.present());
        QVERIFY(detail.hasBoard());
        QCOMPARE(detail.boardName(), f.state().boardById(1)->name());
        QCOMPARE(detail.rebuilds(), 0);
        taskSpy.clear();
        boardSpy.clear();

        // Another task of the same board, which also reloads the board's counts.
        const TodoItem other = anyOf(board, mine.id());
        await(f.tasks()->setStatus(other, other.status() == TaskStatus::done ? TaskStatus::todo : TaskStatus::done));
        QTest::qWait(200);
        QVERIFY(f.tasks()->itemById(other.id())->status() != other.status());
        QCOMPARE(detail.rebuilds(), 0);
        QCOMPARE(taskSpy.size(), 0);
        QCOMPARE(boardSpy.size(), 0);

        // Its own edit is one change of the task, optimistic and confirmed alike.
        const bool urgent = mine.priority() == TaskPriority::urgent;
        await(f.tasks()->setPriority(mine, urgent ? TaskPriority::low : TaskPriority::urgent));
        QCOMPARE(detail.priority(), urgent ? TasksModel::Low : TasksModel::Urgent);
        QVERIFY(detail.rebuilds() >= 1);
        QCOMPARE(boardSpy.size(), 0);

        // Gone from the lists: not present any more.
        await(f.tasks()->remove(*f.tasks()->itemById(mine.id())));
        QVERIFY(!detail.present());
    }
};

QTEST_MAIN(TaskDetailTest)
#include "tst_task_detail.moc"
