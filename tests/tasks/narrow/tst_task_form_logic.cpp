// The task form's decisions and the narrow tasks screen's lists as tables on a fixed tasks
// state: what the form starts from and what a save hands the controller (personal, board,
// unlisted board, no groups, the note rule, no group move without a choice), the assignees
// row's text, the domains a new board offers, the entries of the tasks home and the personal
// list's sections and second lines.
#include "features/tasks/narrow/TaskForm.h"
#include "features/tasks/narrow/TasksNarrow.h"

#include "L.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace sovra;

namespace {

// All times in these tests are built in this zone, the same zone the clock uses, so today,
// yesterday and overdue are judged against the same days.
const QTimeZone kBaku("Asia/Baku");

// A time in the zone above, at noon unless another hour is given.
QDateTime baku(int y, int m, int d, int h = 12)
{
    return QDateTime(QDate(y, m, d), QTime(h, 0), kBaku);
}

TasksClock clockAt(const QDateTime &now)
{
    // The lambda captures a copy of now, so every call returns the same instant.
    return TasksClock{[now] { return now; }, kBaku};
}

// A board with id <id>, named "Board <id>", on one domain. Its open count stays empty unless one
// is given.
TaskBoard board(qint64 id, QList<TaskGroup> groups, std::optional<qint64> open = std::nullopt)
{
    TaskBoard::Fields f;
    f.id = id;
    f.name = u"Board %1"_s.arg(id);
    f.domain = u"nurlan-tikinti.az"_s;
    f.groups = std::move(groups);
    f.openCount = open;
    return TaskBoard(std::move(f));
}

/// Board 7 with groups 71 and 72; board 8 without groups.
TasksState demoState()
{
    // Only loading and the two boards are set; board 8 has no groups.
    TasksState s;
    s.loading = false;
    s.boards = {board(7, {TaskGroup(71, 7, u"Hazırlıq"_s, std::nullopt, 0), TaskGroup(72, 7, u"Karkas"_s, std::nullopt, 1)}),
                board(8, {})};
    return s;
}

// The single assignee that every test task carries and that the form tests hand in.
const TaskAssignee kRashad(u"rashad@nurlan-tikinti.az"_s, u"Rəşad"_s);

struct TaskShape {
    std::optional<qint64> boardId;
    std::optional<qint64> groupId;
    QString note;
    TaskStatus status = TaskStatus::todo;
    // Sets a done time, which the form and lists treat as done whatever the status is.
    bool done = false;
    std::optional<TaskPriority> priority;
    std::optional<QDateTime> due;
    qint64 updates = 0;
    // The number of unchecked checklist items to add.
    int steps = 0;
    qint64 id = 5;
};

TodoItem task(const TaskShape &shape)
{
    TodoItem::Fields f;
    f.id = shape.id;
    // The blanks around the title let the tests see the sent title trimmed.
    f.title = u"  Beton  "_s;
    // A null QString means no note at all, while a string of blanks is still stored as a note.
    f.note = shape.note.isNull() ? std::nullopt : std::optional<QString>(shape.note);
    f.boardId = shape.boardId;
    f.groupId = shape.groupId;
    f.status = shape.status;
    if (shape.done)
        f.doneAt = baku(2025, 3, 1);
    f.priority = shape.priority;
    f.dueAt = shape.due;
    f.assignees = {kRashad};
    f.updatesCount = shape.updates;
    // Items get ids 1..n and positions 0..n−1.
    for (int i = 0; i < shape.steps; ++i)
        f.checklist << ChecklistItem(i + 1, u"s"_s, false, i);
    return TodoItem(std::move(f));
}

QString text(const std::optional<QString> &value)
{
    return value ? *value : u"<none>"_s;
}
QString id(const std::optional<qint64> &value)
{
    return value ? QString::number(*value) : u"<none>"_s;
}

} // namespace

class TstTaskFormLogic : public QObject {
    Q_OBJECT
private slots:
    // A new task: where it goes and what travels, by the list it is made in.
    void newTask_data()
    {
        // The value is stored as an int because it is a TasksModel::Kind.
        QTest::addColumn<int>("kind"); // TasksModel::Kind
        QTest::addColumn<qint64>("viewBoard");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("board");
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("showsGroup");
        QTest::addColumn<bool>("onBoard");
        QTest::addColumn<int>("assignees");
        QTest::addColumn<QString>("sentNote");

        // The note " buy  " is sent trimmed as "buy". The assignees handed in are dropped.
        QTest::newRow("personal: no board, group or assignees") << int(TasksModel::Personal) << 0LL << u" buy  "_s
                                                                 << u"<none>"_s << u"<none>"_s << false << false << 0 << u"buy"_s;
        // My work makes a personal task as well; a null note sends none.
        QTest::newRow("My work: a personal task") << int(TasksModel::Mine) << 0LL << QString() << u"<none>"_s << u"<none>"_s
                                                  << false << false << 0 << u"<none>"_s;
        // Board 7's groups are 71 and 72, so the form starts in 71.
        QTest::newRow("board with groups: the first group") << int(TasksModel::Board) << 7LL << QString() << u"7"_s << u"71"_s
                                                            << true << true << 1 << u"<none>"_s;
        QTest::newRow("board without groups: no group") << int(TasksModel::Board) << 8LL << QString() << u"8"_s << u"<none>"_s
                                                        << false << true << 1 << u"<none>"_s;
        // Board 99 is missing from the state, yet the task still goes to it, without a group and
        // with its assignees.
        QTest::newRow("unlisted board: still its board, assignees kept") << int(TasksModel::Board) << 99LL << QString()
                                                                         << u"99"_s << u"<none>"_s << false << true << 1
                                                                         << u"<none>"_s;
        // A note of blanks becomes no note.
        QTest::newRow("a note of blanks is no note") << int(TasksModel::Board) << 7LL << u"   "_s << u"7"_s << u"71"_s << true
                                                     << true << 1 << u"<none>"_s;
    }
    void newTask()
    {
        QFETCH(int, kind);
        QFETCH(qint64, viewBoard);
        QFETCH(QString, note);
        // Any kind other than Mine or Personal is treated as the board of viewBoard.
        const TasksView view = kind == TasksModel::Mine       ? TasksView::mineKey()
                               : kind == TasksModel::Personal ? TasksView::personalKey()
                                                              : TasksView::board(viewBoard);
        // No item is given, so this is a new task.
        const TaskFormStart start = taskFormStart(std::nullopt, view, demoState());
        QVERIFY(start.values.status == TaskStatus::todo);
        QTEST(start.onBoard(), "onBoard");
        QTEST(start.board.has_value() && !start.board->groups().isEmpty(), "showsGroup");

        TaskFormValues values = start.values;
        values.title = u"  Beton tökmək "_s;
        values.note = note;
        // Set on every row; only the rows on a board keep them (1), the personal ones send 0.
        values.assignees = {kRashad}; // dropped off a board
        const NewTask sent = newTaskArguments(start, values);
        QCOMPARE(sent.title, u"Beton tökmək"_s);
        QTEST(id(sent.boardId), "board");
        QTEST(id(sent.groupId), "group");
        QTEST(int(sent.assignees.size()), "assignees");
        QTEST(text(sent.note), "sentNote");
    }

    // An existing task: what the form starts from and what a save sends.
    void editTask_data()
    {
        QTest::addColumn<TodoItem>("item");
        QTest::addColumn<QString>("startGroup");
        QTest::addColumn<qint64>("choose"); // 0: no group picked
        QTest::addColumn<QString>("sentGroup");
        QTest::addColumn<bool>("sendsAssignees");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("sentNote");

        // Blanks on an existing note send an empty string, which differs from sending no note at
        // all.
        QTest::newRow("personal: neither group nor assignees") << task({.note = u"a"_s}) << u"<none>"_s << 0LL << u"<none>"_s
                                                               << false << u"  "_s << u""_s;
        // The form shows the first group but sends no group, so the task does not move. The note "
        // x " is sent trimmed as "x".
        QTest::newRow("board task without group: shown in the first, not moved")
            << task({.boardId = 7}) << u"71"_s << 0LL << u"<none>"_s << true << u" x "_s << u"x"_s;
        // Picking 71 explicitly, even though it is the group already shown, does send it.
        QTest::newRow("board task without group: the first group picked moves it")
            << task({.boardId = 7}) << u"71"_s << 71LL << u"71"_s << true << QString() << u""_s;
        QTest::newRow("board task in a group: another picked") << task({.boardId = 7, .groupId = 72}) << u"72"_s << 71LL
                                                               << u"71"_s << true << QString() << u""_s;
        // With no pick the task stays in 72 and no group is sent.
        QTest::newRow("board task in a group: none picked") << task({.boardId = 7, .groupId = 72}) << u"72"_s << 0LL
                                                            << u"<none>"_s << true << QString() << u""_s;
        QTest::newRow("board without groups") << task({.boardId = 8}) << u"<none>"_s << 0LL << u"<none>"_s << true << QString()
                                              << u""_s;
        // An unlisted board still sends assignees, but no group.
        QTest::newRow("unlisted board: assignees still go") << task({.boardId = 99}) << u"<none>"_s << 0LL << u"<none>"_s
                                                            << true << QString() << u""_s;
    }
    void editTask()
    {
        QFETCH(TodoItem, item);
        QFETCH(qint64, choose);
        QFETCH(QString, note);
        // Opened from My work: the task's own board counts, not the list's.
        const TaskFormStart start = taskFormStart(item, TasksView::mineKey(), demoState());
        QTEST(id(start.values.groupId), "startGroup");
        // The form keeps the stored title with its blanks; only the sent title is trimmed.
        QCOMPARE(start.values.title, item.title());

        TaskFormValues values = start.values;
        // 0 means no pick. groupChosen marks a real pick, since the start already holds a group
        // id.
        if (choose) {
            values.groupId = choose;
            values.groupChosen = true;
        }
        values.note = note;
        const TaskEdit sent = taskEditArguments(start, values);
        QCOMPARE(text(sent.title), u"Beton"_s);
        QTEST(id(sent.groupId), "sentGroup");
        QTEST(sent.assignees.has_value(), "sendsAssignees");
        QTEST(text(sent.note), "sentNote");
    }

    // A doing task with a done time opens as done, and saving it unchanged sends done.
    void doneTaskOpensAsDone()
    {
        const TaskFormStart start = taskFormStart(task({.status = TaskStatus::doing, .done = true}), TasksView::personalKey(), demoState());
        QVERIFY(start.values.status == TaskStatus::done);
        QVERIFY(taskEditArguments(start, start.values).status == TaskStatus::done);
    }

    void peopleLabel_data()
    {
        QTest::addColumn<QList<TaskAssignee>>("people");
        QTest::addColumn<QString>("expected");
        const TaskAssignee noName(u"leyla@nurlan-tikinti.az"_s, QString());
        QTest::newRow("nobody") << QList<TaskAssignee>{} << u"Unassigned"_s;
        QTest::newRow("one") << QList<TaskAssignee>{kRashad} << u"Rəşad"_s;
        // The first name plus a count of the rest, duplicates included, so three people give "+2".
        QTest::newRow("three") << QList<TaskAssignee>{kRashad, noName, kRashad} << u"Rəşad +2"_s;
        // A first assignee without a name is shown by address.
        QTest::newRow("a first without name: the address") << QList<TaskAssignee>{noName, kRashad}
                                                          << u"leyla@nurlan-tikinti.az +1"_s;
    }
    void peopleLabel()
    {
        QFETCH(QList<TaskAssignee>, people);
        QTEST(taskPeopleLabel(people, *lookupL(u"en"_s)), "expected");
    }

    void newBoardDomains_data()
    {
        QTest::addColumn<QStringList>("managed");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("none") << QStringList{} << QStringList{};
        // A single managed domain offers no choice, so nothing is offered.
        QTest::newRow("one: no choice") << QStringList{u"a.az"_s} << QStringList{};
        // Two domains are both offered in the given order, not sorted.
        QTest::newRow("two: both, in order") << QStringList{u"b.az"_s, u"a.az"_s} << QStringList{u"b.az"_s, u"a.az"_s};
    }
    void newBoardDomains()
    {
        QFETCH(QStringList, managed);
        QTEST(sovra::newBoardDomains(managed), "offered");
    }

    // The tasks home's entries.
    void entries_data()
    {
        QTest::addColumn<bool>("boards");
        QTest::addColumn<bool>("manages");
        QTest::addColumn<bool>("myWorkLoaded");
        QTest::addColumn<qint64>("personalOpen");
        // Each entry is written key=count. A zero count shows empty, for example "personal=" and
        // "board:8=".
        QTest::addColumn<QStringList>("expected"); // key=count

        // With no boards and no managed domain only Personal shows, without "New board".
        QTest::newRow("no boards: only Personal") << false << false << false << 0LL << QStringList{u"personal="_s};
        QTest::newRow("no boards, a manager: Personal and New board")
            << false << true << false << 3LL << QStringList{u"personal=3"_s, u"new-board="_s};
        QTest::newRow("boards, My work not loaded yet")
            << true << false << false << 0LL
            << QStringList{u"mine="_s, u"personal="_s, u"boards="_s, u"board:7=3"_s, u"board:8="_s};
        QTest::newRow("boards, My work loaded: open ones without a done time")
            << true << true << true << 1LL
            << QStringList{u"mine=2"_s, u"personal=1"_s, u"boards="_s, u"board:7=3"_s, u"board:8="_s, u"new-board="_s};
    }
    void entries()
    {
        QFETCH(bool, boards);
        QFETCH(bool, manages);
        QFETCH(bool, myWorkLoaded);
        QFETCH(qint64, personalOpen);
        TasksState s;
        s.loading = false;
        // Board 7 has 3 open tasks and board 8 has 0.
        if (boards)
            s.boards = {board(7, {}, 3), board(8, {}, 0)};
        if (manages)
            s.managed = {u"nurlan-tikinti.az"_s};
        s.personalOpen = personalOpen;
        if (myWorkLoaded) // status done without a done time still counts as open here
            s.lists = {{TasksView::mineKey(),
                        {task({.id = 1}), task({.status = TaskStatus::done, .id = 2}), task({.done = true, .id = 3})}}};
        QStringList got;
        for (const TasksEntry &e : todosEntries(s))
            got << e.key() + u'=' + e.count();
        QTEST(got, "expected");
    }

    // The personal list: sections by effective status and each row's second line.
    void personalSections()
    {
        // Sections follow the fixed order not started, stuck, done rather than list order.
        // Sections with no tasks, such as doing here, are left out.
        const auto l = lookupL(u"en"_s);
        const TasksClock clock = clockAt(baku(2025, 3, 10));
        const QList<TodoItem> tasks{task({.status = TaskStatus::stuck, .id = 1}), task({.id = 2}),
                                    task({.status = TaskStatus::doing, .done = true, .id = 3}), task({.id = 4})};
        QStringList got;
        for (const PersonalEntry &e : personalEntries(tasks, *l, clock))
            got << (e.header() ? e.text() : e.key());
        QCOMPARE(got, (QStringList{u"Not started · 2"_s, u"2"_s, u"4"_s, u"Stuck · 1"_s, u"1"_s, u"Done · 1"_s, u"3"_s}));

        // Only a done section appears, made of one header and two rows.
        const QList<PersonalEntry> onlyDone = personalEntries({task({.done = true, .id = 1}), task({.done = true, .id = 2})}, *l, clock);
        QCOMPARE(onlyDone.size(), 3);
        QCOMPARE(onlyDone.first().text(), u"Done · 2"_s);
    }

    void rowMeta_data()
    {
        QTest::addColumn<TodoItem>("item");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("overdue");
        QTest::addColumn<bool>("secondLine");
        // Due the day before the clock, so it is overdue. The text is the word, the day and the
        // trimmed note.
        QTest::newRow("due yesterday with a note: overdue, date, note")
            << task({.note = u"  zəng et "_s, .due = baku(2025, 3, 9)}) << u"Overdue · Yesterday · zəng et"_s << true << true;
        // Due at 8 on the clock's day, four hours before its noon, yet still today and not
        // overdue.
        QTest::newRow("due today: not overdue") << task({.due = baku(2025, 3, 10, 8)}) << u"Today"_s << false << true;
        // A done task is never marked overdue; the date alone shows.
        QTest::newRow("a done task due last week is not overdue")
            << task({.done = true, .due = baku(2025, 3, 3)}) << u"Mar 3"_s << false << true;
        // An update count alone does not give a second line.
        QTest::newRow("updates only: no second line") << task({.updates = 4}) << QString() << false << false;
        // A priority alone gives a second line but no text.
        QTest::newRow("a priority alone: a second line") << task({.priority = TaskPriority::high}) << QString() << false << true;
        QTest::newRow("checklist alone: a second line") << task({.steps = 2}) << QString() << false << true;
        QTest::newRow("a note of blanks is nothing") << task({.note = u"   "_s}) << QString() << false << false;
    }
    void rowMeta()
    {
        QFETCH(TodoItem, item);
        // The clock stands at noon on the day the table's due times are measured from.
        const TaskRowMeta meta = taskRowMeta(item, *lookupL(u"en"_s), clockAt(baku(2025, 3, 10)));
        QTEST(meta.text, "text");
        QTEST(meta.overdue, "overdue");
        QTEST(meta.secondLine, "secondLine");
    }
};

// The cases here need no window, so they run without a GUI application.
QTEST_GUILESS_MAIN(TstTaskFormLogic)
#include "tst_task_form_logic.moc"
