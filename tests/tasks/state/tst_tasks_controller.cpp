// The tasks controller against the stand-in: loads across a change of account, first loads
// and reloads that fail, where new tasks go, every copy of a task replaced, the requests of
// the edits, deletion and checklist rollbacks, and the list view model's signals.
#include "TasksFixture.h"

#include "features/tasks/state/TasksModel.h"

#include "QmlTaskResult.h"

#include <QFile>
#include <QTemporaryDir>

#include <QRegularExpression>

using namespace taskstest;
using sovra::testing::failureOf;
using sovra::testing::qmlTaskResult;

namespace {

// Keys under which the controller keeps each view's list; the tests read lists through f.ids and
// f.list with these keys, so a key must match the one the controller stores under.
const TasksView kMine = TasksView::mineKey();
const TasksView kPersonal = TasksView::personalKey();
const TasksView kBoard = TasksView::board(1); // the demo company's board of 40 tasks
// Board 2 is kept unloaded in most tests, so a list under this key appearing would mean a write
// created a list that was never asked for.
const TasksView kOtherBoard = TasksView::board(2);

// The email comparison ignores case, so an assignee stored as "NURLAN@…" still counts for the
// lowercase constant; a task with no assignees gives false.
bool assignedTo(const TodoItem &task, const QString &email)
{
    for (const TaskAssignee &a : task.assignees())
        if (a.email().compare(email, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// How many times the id occurs, not whether it occurs: 0 means absent and 2 means a rollback put a
// second copy back, which a contains() check would miss.
int countOf(const QList<qint64> &ids, qint64 id) { return int(ids.count(id)); }

/// A task made up for the list upkeep (never sent).
TodoItem made(qint64 id, std::optional<qint64> boardId, bool mine, const QString &title = QStringLiteral("made"))
{
    // Only id, title, board and the assigned-to-me flag are set; every other field keeps its
    // default, which is enough for the list placement rules under test.
    TodoItem::Fields f;
    f.id = id;
    f.title = title;
    f.boardId = boardId;
    f.assignedToMe = mine;
    return TodoItem(f);
}

/// An open task of the board that My work lists too.
TodoItem sharedOpenTask(Fixture &f, qint64 boardId)
{
    // Walks the board in list order and takes the first task with no done time that My work also
    // lists. The board's list must be loaded first, or nothing matches.
    for (const TodoItem &t : f.list(TasksView::board(boardId)))
        if (!t.doneAt() && f.ids(TasksView::mineKey()).contains(t.id()))
            return t;
    return TodoItem();
}

} // namespace

// Each test builds its own Fixture, so no list, hold or scripted failure carries over from one
// test to the next.
class TasksControllerTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function, so text that depends on the default locale is formatted the
    // same way on any machine.
    void init() { QLocale::setDefault(QLocale(QLocale::English)); }

    // ---- loads and identities ---------------------------------------------------------------

    void switchDuringMyWorkLoadDropsTheAnswer()
    {
        // The hold is set before start() so the very first list request, which start() sends, is
        // the one that waits.
        Fixture f;
        f.hold(QStringLiteral("list")); // the first list asked for: nurlan@'s My work
        f.start({kRashad, kNurlan});
        QVERIFY(f.received("GET", QStringLiteral("/todos")));
        QVERIFY(f.state().fetching.contains(kMine));
        // The generation taken before the switch must grow with it; the rest of the test checks
        // that the held answer, released later, leaves the new identity's My work as it is.
        const qint64 before = f.tasks()->generation();

        f.switchTo(kRashad);
        QVERIFY(f.tasks()->generation() > before);
        const QList<TodoItem> rashads = f.list(kMine);
        QVERIFY(!rashads.isEmpty());
        for (const TodoItem &t : rashads)
            QVERIFY2(assignedTo(t, kRashad), qPrintable(t.title()));

        f.release(QStringLiteral("list"));
        // There is no task to await for the released answer, so the wait gives it time to arrive
        // and be handled before the lists are checked.
        QTest::qWait(300);
        QCOMPARE(idsOf(f.list(kMine)), idsOf(rashads));
        QVERIFY(f.state().fetching.isEmpty());
        QVERIFY(f.state().listErrors.isEmpty());
        // Two requests: the held one from the first identity and the one the switch made for the
        // second; the late answer started no new load.
        QCOMPARE(f.asked("GET", QStringLiteral("/todos")).size(), 2); // each identity's My work once
    }

    void heldAddLeavesTheNewAccountAlone()
    {
        Fixture f;
        f.start({kRashad, kNurlan});
        QVERIFY(f.boardsLoaded());
        await(f.tasks()->load(kPersonal));
        // The create is held so that its answer comes back only after the active identity has
        // changed.
        f.hold(QStringLiteral("create"));
        NewTask task(QStringLiteral("Held over the switch")); // nurlan@'s own: rashad@ never sees it
        QCoro::Task<TodoItem> adding = f.tasks()->add(task);
        QVERIFY(f.received("POST", QStringLiteral("/todos")));

        f.switchTo(kRashad);
        await(f.tasks()->load(kPersonal));
        const QList<qint64> personal = f.ids(kPersonal);
        const QList<qint64> mine = f.ids(kMine);
        // The board count requests are counted here so that the late create can be shown to cause
        // no count refresh.
        const int countsAsked = f.asked("GET", QStringLiteral("/boards")).size();

        f.release(QStringLiteral("create"));
        const TodoItem created = await(std::move(adding)); // the service made it for nurlan@
        QVERIFY(created.id() > 0);
        // Gives any follow-up of the late answer, such as an insertion or a count refresh, time to
        // run before its absence is checked.
        QTest::qWait(200);
        QCOMPARE(f.ids(kPersonal), personal);
        QCOMPARE(f.ids(kMine), mine);
        QVERIFY(!f.state().itemOf(created.id()));
        QCOMPARE(f.asked("GET", QStringLiteral("/boards")).size(), countsAsked); // no count refresh either
    }

    void firstLoadFailsIntoErrorsAReloadKeepsItsList()
    {
        Fixture f;
        f.start();
        QVERIFY(f.boardsLoaded());
        QList<bool> fetchingSeen;
        f.watching.push_back(f.app->c.listen(todosProvider, [&] { fetchingSeen << f.state().fetching.contains(kPersonal); }));

        f.fail(QStringLiteral("list"));
        await(f.tasks()->load(kPersonal));
        // A failed first load leaves no list at all, only an error under the key, and clears the
        // fetching mark so a retry can start.
        QVERIFY(!f.state().listOf(kPersonal));
        QCOMPARE(f.state().listErrors.value(kPersonal).status(), std::optional<int>(500));
        QVERIFY(!f.state().fetching.contains(kPersonal));
        QVERIFY(fetchingSeen.contains(true));

        // Again: the old error goes at the start, the key is fetching, then loaded.
        fetchingSeen.clear();
        bool errorWhileFetching = false;
        // Flags any moment where the key is fetching while the old error is still stored; the
        // retry must drop the error before or as it sets the fetching mark.
        f.watching.push_back(f.app->c.listen(todosProvider, [&] {
            if (f.state().fetching.contains(kPersonal) && f.state().listErrors.contains(kPersonal))
                errorWhileFetching = true;
        }));
        await(f.tasks()->load(kPersonal));
        // The first change seen during the retry already shows the key as fetching.
        QVERIFY(!fetchingSeen.isEmpty() && fetchingSeen.first());
        QVERIFY(!errorWhileFetching);
        const QList<qint64> loaded = f.ids(kPersonal);
        QVERIFY(!loaded.isEmpty());
        QVERIFY(!f.state().listErrors.contains(kPersonal));

        // A reload that fails shows no loading mark, records nothing and keeps the list.
        fetchingSeen.clear();
        // This time the key already has a list, so the failure is a reload's: no fetching mark is
        // shown, no error is stored and the loaded ids stay.
        f.fail(QStringLiteral("list"));
        await(f.tasks()->load(kPersonal));
        QVERIFY(!fetchingSeen.contains(true));
        QCOMPARE(f.ids(kPersonal), loaded);
        QVERIFY(!f.state().listErrors.contains(kPersonal));
    }

    void boardsLoadFailureKeepsWhatWasLoaded()
    {
        Fixture f;
        f.start();
        QVERIFY(f.boardsLoaded());
        const QList<TaskBoard> boards = f.state().boards;
        QVERIFY(!boards.isEmpty());
        const QList<qint64> mine = f.ids(kMine);
        // A failed board reload sets the controller's error and clears its loading flag, while the
        // boards and My work loaded before stay as they were.
        f.fail(QStringLiteral("boards"));
        await(f.tasks()->loadBoards());
        QVERIFY(!f.state().loading);
        QCOMPARE(f.state().error->status(), std::optional<int>(500));
        QCOMPARE(f.state().boards, boards);
        QCOMPARE(f.ids(kMine), mine);
        // The second loadBoards succeeds and clears the error; since My work is loaded already, it
        // sends no further list request.
        const int mineLoads = f.asked("GET", QStringLiteral("/todos")).size();
        await(f.tasks()->loadBoards());
        QVERIFY(!f.state().error);
        QCOMPARE(f.asked("GET", QStringLiteral("/todos")).size(), mineLoads); // My work is loaded already
    }

    // ---- list upkeep ------------------------------------------------------------------------

    void insertPlacesNewTasks()
    {
        Fixture f;
        f.start();
        QVERIFY(f.boardsLoaded());
        await(f.tasks()->load(kPersonal));
        await(f.tasks()->load(kBoard));
        // The first id of the loaded board, reused by the last case with a new title to check that
        // an id a list holds already is neither added again nor replaced.
        const qint64 existing = f.ids(kBoard).first();

        struct Case {
            const char *name;
            TodoItem task;
            bool personalFirst, boardLast, mineFirst;
        };
        const QList<Case> cases{
            {"personal task", made(9001, std::nullopt, false), true, false, false},
            {"personal task assigned to me", made(9002, std::nullopt, true), true, false, true},
            {"board task", made(9003, 1, false), false, true, false},
            {"board task assigned to me", made(9004, 1, true), false, true, true},
            {"task of a board not loaded", made(9005, 2, true), false, false, true},
            {"task the board's list holds already", made(existing, 1, false, QStringLiteral("again")), false, false, false},
        };
        // The cases run one after another on the same state, so each one is compared with the
        // lists the previous case left.
        for (const Case &c : cases) {
            const QList<qint64> personal = f.ids(kPersonal), board = f.ids(kBoard), mine = f.ids(kMine);
            f.tasks()->_insert(c.task);
            const qint64 id = c.task.id();
            const QList<qint64> p = f.ids(kPersonal), b = f.ids(kBoard), m = f.ids(kMine);
            // Personal tasks (no board) go to the front of the personal list, tasks of a loaded
            // board go to its end, and tasks assigned to the user go to the front of My work. For
            // example, case 9004 is appended to board 1 and put first in My work, while the
            // personal list stays as it was.
            QVERIFY2(c.personalFirst ? p == QList<qint64>{id} + personal : p == personal, c.name);
            QVERIFY2(c.boardLast ? b == board + QList<qint64>{id} : b == board, c.name);
            QVERIFY2(c.mineFirst ? m == QList<qint64>{id} + mine : m == mine, c.name);
            // Even case 9005, a task of board 2, creates no list for a board that was never
            // loaded.
            QVERIFY2(!f.state().listOf(kOtherBoard), c.name);
        }
        // The "again" copy of the existing task replaced nothing: _insert leaves a held id as it
        // is.
        QCOMPARE(f.state().itemOf(existing)->title() == QStringLiteral("again"), false);
    }

    void putReplacesEveryCopyAndAddsNone()
    {
        Fixture f;
        // Because My work's first load fails, the task picked below is in no list when adopt() is
        // called, so it can only be held as a loose copy.
        f.fail(QStringLiteral("list")); // My work's first load fails: the task is taken in loose
        f.start();
        QVERIFY(f.boardsLoaded());
        QVERIFY(f.state().listErrors.contains(kMine));
        TodoItem outside;
        // The answer is used here only to pick the last task assigned to the user; it is not put
        // into the controller's lists by this loop.
        for (const TodoItem &t : await(f.tasks()->_api()->todos(1, std::nullopt)))
            if (t.assignedToMe())
                outside = t;
        QVERIFY(outside.id() > 0);
        f.tasks()->adopt(outside);
        QVERIFY(f.state().loose.contains(outside.id()));
        await(f.tasks()->load(kBoard));
        await(f.tasks()->load(kMine));
        QVERIFY(f.ids(kMine).contains(outside.id()));

        // A distinct updates count marks the new copy, so each place that holds the task can be
        // checked for it: the board, My work and the loose copies.
        const TodoItem renamed = outside.copyWith({.updatesCount = 42});
        f.tasks()->_put(renamed);
        QCOMPARE(f.list(kBoard).at(f.ids(kBoard).indexOf(outside.id())).updatesCount(), 42);
        QCOMPARE(f.list(kMine).at(f.ids(kMine).indexOf(outside.id())).updatesCount(), 42);
        QCOMPARE(f.state().loose.value(outside.id()).updatesCount(), 42);

        // A task shown nowhere is added nowhere; adopting a loaded one replaces it.
        const int lists = int(f.state().lists.size());
        // A task no list or loose entry holds is not added anywhere, and no new list appears for
        // it.
        f.tasks()->_put(made(9100, 1, true));
        QVERIFY(!f.state().itemOf(9100));
        QCOMPARE(int(f.state().lists.size()), lists);
        // Adopting a task that a loaded list holds replaces the list's copy, here putting back the
        // original count over the 42.
        f.tasks()->adopt(outside);
        QCOMPARE(f.list(kBoard).at(f.ids(kBoard).indexOf(outside.id())).updatesCount(), outside.updatesCount());

        // The count of updates never goes below 0.
        f.tasks()->bumpUpdates(outside.id(), -(outside.updatesCount() + 5));
        QCOMPARE(f.tasks()->itemById(outside.id())->updatesCount(), 0);
        f.tasks()->bumpUpdates(9100, 1); // unknown: nothing
        QVERIFY(!f.state().itemOf(9100));
    }

    // ---- edits ------------------------------------------------------------------------------

    void settersSendOnlyTheirField_data()
    {
        // Each op is "name:argument"; an empty body means the setter must send no PATCH because
        // the value is already the task's. The rows that send nothing show that filledTask gives
        // status doing, priority high and group 11.
        QTest::addColumn<QString>("op");
        QTest::addColumn<QByteArray>("body"); // empty: nothing is sent
        QTest::newRow("status done") << "status:done" << QByteArray(R"({"status":"done"})");
        QTest::newRow("status as it is") << "status:doing" << QByteArray();
        QTest::newRow("priority as it is") << "priority:high" << QByteArray();
        QTest::newRow("priority changed") << "priority:urgent" << QByteArray(R"({"priority":"urgent"})");
        QTest::newRow("priority cleared") << "priority:none" << QByteArray(R"({"priority":null})");
        // Unlike status, priority and group, a due date equal to the task's is still sent.
        QTest::newRow("due unchanged is still sent") << "due:same" << QByteArray(R"({"due_at":"2026-05-04T06:30:00.000Z"})");
        QTest::newRow("due cleared") << "due:none" << QByteArray(R"({"due_at":null})");
        // 09:00 in Asia/Baku (UTC+4) is sent as 05:00 UTC with milliseconds.
        QTest::newRow("start in another offset goes as UTC") << "start:baku" << QByteArray(R"({"start_at":"2026-05-01T05:00:00.000Z"})");
        QTest::newRow("start cleared") << "start:none" << QByteArray(R"({"start_at":null})");
        QTest::newRow("group as it is") << "group:11" << QByteArray();
        QTest::newRow("group changed") << "group:12" << QByteArray(R"({"group_id":12})");
        QTest::newRow("no assignees") << "assignees:none" << QByteArray(R"({"assignee_emails":[]})");
        // The email is matched without case, so removing the uppercase form leaves only the other
        // assignee in the body.
        QTest::newRow("assignee removed without case") << "unassign:NURLAN@nurlan-tikinti.az"
                                                       << QByteArray(R"({"assignee_emails":["rashad@nurlan-tikinti.az"]})");
        QTest::newRow("toggle of an open task") << "toggle" << QByteArray(R"({"status":"done"})");
    }
    void settersSendOnlyTheirField()
    {
        QFETCH(QString, op);
        QFETCH(QByteArray, body);
        Fixture f;
        f.start();
        QVERIFY(f.boardsLoaded());
        await(f.tasks()->load(kBoard));
        const NewTask fields = filledTask(QStringLiteral("Setter"));
        const TodoItem task = await(f.tasks()->add(fields));
        QVERIFY(f.ids(kBoard).contains(task.id()));
        const int patches = f.asked("PATCH", QStringLiteral("/todos/%1").arg(task.id())).size();

        const QString name = op.section(u':', 0, 0);
        // For "unassign:…" the argument is the whole email; for "toggle", which has no colon, the
        // argument is empty and unused.
        const QString arg = op.section(u':', 1);
        auto c = f.tasks();
        // The lambda returns the task without awaiting it, so the optimistic state can be read
        // before the service answers.
        QCoro::Task<void> running = [&]() -> QCoro::Task<void> {
            if (name == u"status")
                return c->setStatus(task, arg == u"done" ? TaskStatus::done : TaskStatus::doing);
            if (name == u"priority")
                return c->setPriority(task, arg == u"none" ? std::nullopt : parseTaskPriority(arg));
            if (name == u"due")
                return c->setDue(task, arg == u"none" ? std::nullopt : task.dueAt());
            if (name == u"start")
                return c->setStart(task, arg == u"none" ? std::nullopt
                                                         : std::optional<QDateTime>(QDateTime(QDate(2026, 5, 1), QTime(9, 0),
                                                                                              QTimeZone("Asia/Baku"))));
            if (name == u"group")
                return c->moveToGroup(task, arg.toLongLong());
            if (name == u"assignees")
                return c->setAssignees(task, {});
            if (name == u"unassign")
                return c->removeAssignee(task, arg);
            return c->toggle(task);
        }();
        if (name == u"status" || name == u"toggle") {
            // Shown at once, before the service answers.
            const TodoItem shown = *f.tasks()->itemById(task.id());
            if (!body.isEmpty()) {
                // A status change to done shows at once with a done time set, before the PATCH is
                // answered.
                QVERIFY(shown.status() == TaskStatus::done);
                QVERIFY(shown.doneAt());
            }
        }
        await(std::move(running));
        const QList<ReceivedRequest> sent = f.asked("PATCH", QStringLiteral("/todos/%1").arg(task.id()));
        if (body.isEmpty()) {
            // No new PATCH was sent beyond those made while the task was created.
            QCOMPARE(sent.size(), patches);
            return;
        }
        QCOMPARE(sent.size(), patches + 1);
        // The bodies are compared as JSON objects, so the order of keys does not matter; only the
        // changed field may appear.
        QCOMPARE(sent.last().json(), QJsonDocument::fromJson(body).object());
        QVERIFY(f.tasks()->itemById(task.id())); // the service's copy is shown
    }

    void statusDoneShowsTheServiceTimeAndRefreshesCounts()
    {
        Fixture f;
        const QDateTime fixed = utc("2020-01-01T00:00:00Z");
        // The clock is fixed in the past, so the done time set locally can be told apart from the
        // later time the service returns.
        f.start({kNurlan}, [fixed](state::Container &c) {
            c.overrideWithValue(tasksClockProvider, TasksClock{[fixed] { return fixed; }, QTimeZone("Asia/Baku")});
        });
        QVERIFY(f.boardsLoaded());
        await(f.tasks()->load(kBoard));
        TodoItem open;
        for (const TodoItem &t : f.list(kBoard))
            if (!t.doneAt()) {
                open = t;
                break;
            }
        const int counts = f.asked("GET", QStringLiteral("/boards")).size();
        QCoro::Task<void> done = f.tasks()->setStatus(open, TaskStatus::done);
        QCOMPARE(*f.tasks()->itemById(open.id())->doneAt(), fixed); // the local clock at once
        await(std::move(done));
        QVERIFY(*f.tasks()->itemById(open.id())->doneAt() > fixed); // then the service's time
        // The board counts are asked for once more after the status change; the wait allows up to
        // 5 s because the refresh follows the edit's answer.
        QVERIFY(QTest::qWaitFor([&] { return f.asked("GET", QStringLiteral("/boards")).size() == counts + 1; }, 5000));

        // Refused: the old copy returns.
        f.fail(QStringLiteral("edit"));
        const TodoItem now = *f.tasks()->itemById(open.id());
        // The refused toggle puts back the copy as it was just before, not the copy from before
        // the first status change.
        const ApiError error = failureOf(f.tasks()->toggle(now));
        QCOMPARE(error.status(), std::optional<int>(500));
        QCOMPARE(*f.tasks()->itemById(open.id()), now);
    }

    void editSendsWhatTheFormChanged_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QByteArray>("body");
        // Title and note are sent by every form edit; any other field is sent only when it differs
        // from the task.
        const QByteArray base = R"("title":"Form","note":"")";
        QTest::newRow("nothing changed") << "" << QByteArray("{" + base + "}");
        // Assignees are compared ignoring order and letter case, so this list counts as unchanged
        // and is not sent.
        QTest::newRow("assignees in another order and case") << "assignees:RASHAD@nurlan-tikinti.az,nurlan@nurlan-tikinti.az"
                                                             << QByteArray("{" + base + "}");
        // A repeated email is not the same list as two different people, so it is sent as entered,
        // repeat included.
        QTest::newRow("a repeat in place of a second person") << "assignees:nurlan@nurlan-tikinti.az,nurlan@nurlan-tikinti.az"
                                                             << QByteArray("{" + base + R"(,"assignee_emails":["nurlan@nurlan-tikinti.az","nurlan@nurlan-tikinti.az"]})");
        QTest::newRow("status as taskStatusOf sees it") << "status:doing" << QByteArray("{" + base + "}");
        QTest::newRow("status changed") << "status:stuck" << QByteArray("{" + base + R"(,"status":"stuck"})");
        QTest::newRow("priority cleared") << "priority:none" << QByteArray("{" + base + R"(,"priority":null})");
        QTest::newRow("priority changed") << "priority:low" << QByteArray("{" + base + R"(,"priority":"low"})");
        QTest::newRow("due the same moment in another zone") << "due:sameBaku" << QByteArray("{" + base + "}");
        QTest::newRow("due cleared") << "due:none" << QByteArray("{" + base + R"(,"due_at":null})");
        // One day later than the task's due date: 2026-05-04T06:30Z becomes 2026-05-05T06:30Z.
        QTest::newRow("due moved") << "due:later" << QByteArray("{" + base + R"(,"due_at":"2026-05-05T06:30:00.000Z"})");
        QTest::newRow("start cleared") << "start:none" << QByteArray("{" + base + R"(,"start_at":null})");
        QTest::newRow("group as it is") << "group:11" << QByteArray("{" + base + "}");
        QTest::newRow("group changed") << "group:14" << QByteArray("{" + base + R"(,"group_id":14})");
    }
    void editSendsWhatTheFormChanged()
    {
        QFETCH(QString, change);
        QFETCH(QByteArray, body);
        Fixture f;
        f.start();
        QVERIFY(f.boardsLoaded());
        await(f.tasks()->load(kBoard));
        const NewTask fields = filledTask(QStringLiteral("Form"));
        const TodoItem task = await(f.tasks()->add(fields));
        const QList<qint64> mine = f.ids(kMine);

        // The form as it opened: every value of the task.
        TaskEdit values;
        values.title = task.title();
        values.note = QString();
        // The form starts from taskStatusOf, so a form left as it opened is not seen as a status
        // change.
        values.status = taskStatusOf(task);
        values.priority = task.priority();
        values.startAt = task.startAt();
        values.dueAt = task.dueAt();
        values.groupId = task.groupId();
        values.assignees = task.assignees();
        const QString name = change.section(u':', 0, 0);
        const QString arg = change.section(u':', 1);
        if (name == u"assignees") {
            QList<TaskAssignee> list;
            for (const QString &e : arg.split(u','))
                list << TaskAssignee(e, e);
            values.assignees = list;
        } else if (name == u"status") {
            values.status = parseTaskStatus(arg);
        } else if (name == u"priority") {
            values.priority = arg == u"none" ? std::nullopt : parseTaskPriority(arg);
        } else if (name == u"due") {
            values.dueAt = arg == u"none"     ? std::nullopt
                           : arg == u"later" ? std::optional<QDateTime>(task.dueAt()->addDays(1))
                                             : std::optional<QDateTime>(task.dueAt()->toTimeZone(QTimeZone("Asia/Baku")));
        } else if (name == u"start") {
            values.startAt = std::nullopt;
        } else if (name == u"group") {
            values.groupId = arg.toLongLong();
        }
        await(f.tasks()->edit(task, values));
        const QList<ReceivedRequest> sent = f.asked("PATCH", QStringLiteral("/todos/%1").arg(task.id()));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.last().json(), QJsonDocument::fromJson(body).object());
        // Only an assignee change may move the task into or out of My work; every other field
        // leaves its ids as they were.
        if (!body.contains("assignee_emails"))
            QCOMPARE(f.ids(kMine), mine); // My work is not touched
    }

    void assigneesThatDropTheUserLeaveMyWorkOnTheAnswer()
    {
        Fixture f;
        f.start();
        QVERIFY(f.boardsLoaded());
        await(f.tasks()->load(kBoard));
        const TodoItem task = f.list(kMine).first();
        QList<TaskAssignee> others;
        // Keeps every assignee except the current user, compared without case; if none remain,
        // another identity is added so the new list still differs from the task's.
        for (const TaskAssignee &a : task.assignees())
            if (a.email().compare(kNurlan, Qt::CaseInsensitive) != 0)
                others << a;
        if (others.isEmpty())
            others << TaskAssignee(kRashad, QStringLiteral("Rəşad"));

        f.fail(QStringLiteral("edit"));
        const QList<qint64> mine = f.ids(kMine);
        // A refused change leaves My work as it was and puts the old copy back in every list.
        QCOMPARE(failureOf(f.tasks()->setAssignees(task, others)).status(), std::optional<int>(500));
        QCOMPARE(f.ids(kMine), mine);
        QCOMPARE(*f.tasks()->itemById(task.id()), task); // the old copy in every list

        QCoro::Task<void> running = f.tasks()->setAssignees(task, others);
        // The task stays in My work while the request is open; it leaves only once the service
        // accepts the change.
        QVERIFY(f.ids(kMine).contains(task.id())); // kept until the service answers
        await(std::move(running));
        QVERIFY(!f.ids(kMine).contains(task.id()));
        // Leaving My work does not take the task off its board's list.
        if (task.boardId() == 1)
            QVERIFY(f.ids(kBoard).contains(task.id()));
    }

    void refusedRemoveReturnsOnceAtItsClampedPlace()
    {
        Fixture f;
        f.start();
        QVERIFY(f.boardsLoaded());
        await(f.tasks()->load(kBoard));
        // The last task of the board that My work also lists.
        TodoItem task;
        // The loop keeps the last match, so the task sits late enough in the board's list for the
        // rollback place to be clamped.
        for (const TodoItem &t : f.list(kBoard))
            if (f.ids(kMine).contains(t.id()))
                task = t;
        QVERIFY(task.id() > 0);
        const qsizetype inBoard = f.ids(kBoard).indexOf(task.id());
        // With index 3 or more and the list cut to two entries below, the old place lies past the
        // end of the list.
        QVERIFY(inBoard >= 3);

        f.fail(QStringLiteral("delete"));
        f.hold(QStringLiteral("delete"));
        QCoro::Task<void> removing = f.tasks()->remove(task);
        QVERIFY(!f.state().itemOf(task.id())); // gone at once
        QVERIFY(f.received("DELETE", QStringLiteral("/todos/%1").arg(task.id())));
        // Meanwhile the board's list shrinks below the task's old place, and My work empties.
        const QList<qint64> board = f.ids(kBoard);
        // Dropping everything after the first two ids and emptying My work means the refusal must
        // put the task back at a place clamped to each list's new length.
        for (qint64 id : board.mid(2))
            f.tasks()->_drop(id);
        for (qint64 id : f.ids(kMine))
            f.tasks()->_drop(id);
        f.release(QStringLiteral("delete"));
        QCOMPARE(failureOf(std::move(removing)).status(), std::optional<int>(500));
        // The old index is past the end of the two-entry list, so the task returns last, at index
        // 2; in the empty My work it returns at index 0.
        QCOMPARE(f.ids(kBoard), (QList<qint64>{board.at(0), board.at(1), task.id()}));
        QCOMPARE(f.ids(kMine), QList<qint64>{task.id()});

        // Refused again after a reload brought it back meanwhile: not twice.
        f.fail(QStringLiteral("delete"));
        f.hold(QStringLiteral("delete"));
        removing = f.tasks()->remove(task);
        QVERIFY(f.received("DELETE", QStringLiteral("/todos/%1").arg(task.id()), 2));
        // The reloads bring the task back while the second DELETE waits, so the refusal finds it
        // in the lists already.
        await(f.tasks()->load(kBoard));
        await(f.tasks()->load(kMine));
        QCOMPARE(countOf(f.ids(kBoard), task.id()), 1);
        f.release(QStringLiteral("delete"));
        QCOMPARE(failureOf(std::move(removing)).status(), std::optional<int>(500));
        // The rollback adds no second copy when a list holds the id already.
        QCOMPARE(countOf(f.ids(kBoard), task.id()), 1);
        QCOMPARE(countOf(f.ids(kMine), task.id()), 1);

        // Accepted: gone for good, and the counts are asked for again.
        const int counts = f.asked("GET", QStringLiteral("/boards")).size();
        await(f.tasks()->remove(task));
        QVERIFY(!f.state().itemOf(task.id()));
        QVERIFY(QTest::qWaitFor([&] { return f.asked("GET", QStringLiteral("/boards")).size() == counts + 1; }, 5000));
    }

    void checklistTemporaryIdsRollBackOneByOne()
    {
        Fixture f;
        f.start();
        QVERIFY(f.boardsLoaded());
        await(f.tasks()->load(kBoard));
        const TodoItem task = f.list(kBoard).first();
        const qsizetype before = task.checklist().size();
        // The second answer is refused at once (the refusal is the client's view only: the
        // stand-in has stored the item), the other two come later.
        f.server.setReplyHook([](const ReceivedRequest &r, standin::ScriptedReply &reply) {
            if (r.method != "POST" || !r.path.endsWith(u"/checklist"))
                return;
            if (r.json().value(QStringLiteral("title")).toString() == QStringLiteral("İki")) {
                reply.status = 500;
                reply.body = R"({"message":"Refused."})";
            } else {
                reply.delayMs = 400;
            }
        });
        QCoro::Task<void> first = f.tasks()->addChecklistItem(task.id(), QStringLiteral("Bir"));
        QCoro::Task<void> second = f.tasks()->addChecklistItem(task.id(), QStringLiteral("İki"));
        QCoro::Task<void> third = f.tasks()->addChecklistItem(task.id(), QStringLiteral("Üç"));
        auto tempIds = [&] {
            QList<qint64> out;
            for (const ChecklistItem &i : f.tasks()->itemById(task.id())->checklist())
                if (i.id() < 0)
                    out << i.id();
            return out;
        };
        // Temporary ids are negative and count down in the order the items were added.
        QCOMPARE(tempIds(), (QList<qint64>{-1, -2, -3}));
        QCOMPARE(failureOf(std::move(second)).status(), std::optional<int>(500));
        // The refused item's temporary row goes alone; the two still waiting keep theirs.
        QCOMPARE(tempIds(), (QList<qint64>{-1, -3}));
        await(std::move(first));
        await(std::move(third));
        QCOMPARE(tempIds(), QList<qint64>{});
        // The answers may arrive in any order (the last one shown decides until a reload).
        await(f.tasks()->load(kBoard));
        const QList<ChecklistItem> list = f.tasks()->itemById(task.id())->checklist();
        QCOMPARE(list.size(), before + 3);
        f.server.setReplyHook({});

        // A refused removal shows the item again at the end; a refused toggle puts it back.
        const ChecklistItem item = list.first();
        f.fail(QStringLiteral("checklist_remove"));
        QVERIFY(failureOf(f.tasks()->removeChecklistItem(task.id(), item)).status());
        QCOMPARE(f.tasks()->itemById(task.id())->checklist().last(), item);
        QCOMPARE(f.tasks()->itemById(task.id())->checklist().size(), list.size());
        f.fail(QStringLiteral("checklist_toggle"));
        QVERIFY(failureOf(f.tasks()->toggleChecklistItem(task.id(), item)).status());
        QCOMPARE(f.tasks()->itemById(task.id())->checklist().last(), item);
        // The next temporary id goes on counting down.
        f.hold(QStringLiteral("checklist_add"));
        QCoro::Task<void> fourth = f.tasks()->addChecklistItem(task.id(), QStringLiteral("Dörd"));
        QCOMPARE(tempIds(), QList<qint64>{-4});
        f.release(QStringLiteral("checklist_add"));
        await(std::move(fourth));
    }

    void attachmentsWaitForTheService()
    {
        Fixture f;
        f.start();
        QVERIFY(f.boardsLoaded());
        await(f.tasks()->load(kBoard));
        const TodoItem task = f.list(kBoard).first();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("plan.csv"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("a,b\n1,2\n");
        }
        f.fail(QStringLiteral("attach"));
        // A failed upload adds nothing to the task; attachments show only once the service has
        // answered.
        QVERIFY(failureOf(f.tasks()->uploadAttachment(task.id(), path, QStringLiteral("plan.csv"))).status());
        QCOMPARE(*f.tasks()->itemById(task.id()), task);
        await(f.tasks()->uploadAttachment(task.id(), path, QStringLiteral("plan.csv")));
        const QList<TaskAttachment> files = f.tasks()->itemById(task.id())->attachments();
        QCOMPARE(files.size(), task.attachments().size() + 1);
        QCOMPARE(files.last().name(), QStringLiteral("plan.csv"));
        // The size is that of the bytes written above: "a,b\n1,2\n" is 8 bytes.
        QCOMPARE(files.last().size(), 8);
        const ReceivedRequest upload = f.asked("POST", QStringLiteral("/attachments"), true).last();
        QVERIFY(upload.body.contains("name=\"file\"; filename=\"plan.csv\""));

        // A file that cannot be read is refused before any request.
        const int posts = f.asked("POST", QStringLiteral("/attachments"), true).size();
        // A missing file fails with a message before any upload request is sent.
        const ApiError unreadable =
            failureOf(f.tasks()->uploadAttachment(task.id(), dir.filePath(QStringLiteral("gone.pdf")), QStringLiteral("gone.pdf")));
        QVERIFY(!unreadable.message().isEmpty());
        QCOMPARE(f.asked("POST", QStringLiteral("/attachments"), true).size(), posts);

        await(f.tasks()->removeAttachment(task.id(), files.last().id()));
        QCOMPARE(f.tasks()->itemById(task.id())->attachments().size(), task.attachments().size());
    }

    // A file goes out as it is read from disk: a large one arrives whole, and one that
    // shrinks after it was picked ends the upload with the unreadable message instead of
    // sending a cut file.
    void uploadsStreamTheFileAndAShrunkFileSaysSo()
    {
        Fixture f;
        f.start();
        QVERIFY(f.boardsLoaded());
        await(f.tasks()->load(kBoard));
        const TodoItem task = f.list(kBoard).first();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.bin"));
        // 6 MiB plus 123 bytes: 96 full blocks of 64 KiB make 6291456 bytes, and the qMin below
        // writes a final 123-byte part.
        const qint64 size = 6 * 1024 * 1024 + 123;
        auto write = [&] {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QByteArray block(64 * 1024, '\0');
            for (qint64 at = 0; at < size; at += block.size()) {
                for (qsizetype i = 0; i < block.size(); ++i)
                    block[i] = char((at + i) * 31 % 251);
                file.write(block.constData(), qMin<qint64>(block.size(), size - at));
            }
        };
        write();
        await(f.tasks()->uploadAttachment(task.id(), path, QStringLiteral("big.bin")));
        const QList<TaskAttachment> files = f.tasks()->itemById(task.id())->attachments();
        QCOMPARE(files.size(), task.attachments().size() + 1);
        QCOMPARE(files.last().size(), size);

        write();
        QCoro::Task<void> upload = f.tasks()->uploadAttachment(task.id(), path, QStringLiteral("big.bin"));
        // The file is cut to 1 KiB right after the upload starts, so the reading finds fewer bytes
        // than the file had when it was picked.
        QVERIFY(QFile::resize(path, 1024));
        const ApiError error = failureOf(std::move(upload));
        // The error carries the localized message for an unreadable attachment, and the attachment
        // list stays as it was.
        QCOMPARE(error.message(), f.app->c.read(lProvider)->taskAttachmentUnreadable());
        QCOMPARE(f.tasks()->itemById(task.id())->attachments().size(), files.size());
    }

    // ---- the list's view model ----------------------------------------------------------------

    // ---- one task alike in every list, failures that end -----------------------------------

    void boardReloadAfterAColleaguesChangeKeepsEveryListAlike()
    {
        Fixture f;
        f.start();
        QVERIFY(f.boardsLoaded());
        await(f.tasks()->load(kBoard));
        const TodoItem before = sharedOpenTask(f, 1);
        QVERIFY(before.id() > 0);
        // The status My work showed before the colleague's change; it must differ from stuck so
        // that the change is visible.
        const TaskStatus mineSays = before.status();
        QVERIFY(mineSays != TaskStatus::stuck);
        f.probe(QStringLiteral("change"), {{QStringLiteral("id"), before.id()},
                                           {QStringLiteral("by"), kRashad},
                                           {QStringLiteral("title"), QStringLiteral("Changed elsewhere")},
                                           {QStringLiteral("status"), QStringLiteral("stuck")}});
        await(f.tasks()->load(kBoard));
        const TodoItem changed = *f.tasks()->itemById(before.id());
        QCOMPARE(changed.title(), QStringLiteral("Changed elsewhere"));
        QCOMPARE(copiesAlike(f.state(), changed), 2); // the board and My work

        // A refused edit takes back its own field on the task as it is now.
        f.fail(QStringLiteral("edit"), 422);
        // The refused priority is taken back on the task as it is now, keeping the colleague's
        // title and status rather than older values.
        QCOMPARE(failureOf(f.tasks()->setPriority(changed, TaskPriority::urgent)).status(), std::optional<int>(422));
        QCOMPARE(copiesAlike(f.state(), changed), 2);

        // A new progress note counts on the copy every list shows.
        f.tasks()->bumpUpdates(changed.id(), 1);
        const TodoItem noted = *f.tasks()->itemById(changed.id());
        QCOMPARE(noted.title(), QStringLiteral("Changed elsewhere"));
        QCOMPARE(noted.updatesCount(), changed.updatesCount() + 1);
        QCOMPARE(copiesAlike(f.state(), noted), 2);

        // The status the board shows sends nothing; the one My work used to show is sent.
        const QString path = QStringLiteral("/todos/%1").arg(changed.id());
        const int patches = f.asked("PATCH", path).size();
        await(f.tasks()->setStatus(noted, TaskStatus::stuck));
        QCOMPARE(f.asked("PATCH", path).size(), patches);
        // Stuck is already shown in both lists, so setting it sends nothing; the status from
        // before the change sends one PATCH.
        await(f.tasks()->setStatus(noted, mineSays));
        QCOMPARE(f.asked("PATCH", path).size(), patches + 1);
        const TodoItem moved = *f.tasks()->itemById(changed.id());
        QVERIFY(moved.status() == mineSays);
        QCOMPARE(copiesAlike(f.state(), moved), 2);
    }

    void refusedEditTakesBackOnlyItsOwnField()
    {
        Fixture f;
        f.start();
        QVERIFY(f.boardsLoaded());
        await(f.tasks()->load(kBoard));
        const TodoItem task = sharedOpenTask(f, 1);
        QVERIFY(task.id() > 0);
        const std::optional<TaskPriority> priority = task.priority();
        // The new priority is always different from the task's, so the rollback can be seen.
        const TaskPriority other = priority == TaskPriority::urgent ? TaskPriority::low : TaskPriority::urgent;
        const QDateTime due = utc("2027-03-04T08:00:00Z");

        // The priority's refusal is held while the due date is accepted.
        f.fail(QStringLiteral("edit"));
        f.hold(QStringLiteral("edit"));
        QCoro::Task<void> refused = f.tasks()->setPriority(task, other);
        QVERIFY(f.received("PATCH", QStringLiteral("/todos/%1").arg(task.id())));
        QCOMPARE(f.tasks()->itemById(task.id())->priority(), std::optional<TaskPriority>(other));
        // The due date is set on the copy that shows the new priority and is accepted while the
        // priority's refusal still waits.
        await(f.tasks()->setDue(*f.tasks()->itemById(task.id()), due));
        f.release(QStringLiteral("edit"));
        QCOMPARE(failureOf(std::move(refused)).status(), std::optional<int>(500));
        const TodoItem now = *f.tasks()->itemById(task.id());
        QCOMPARE(now.dueAt(), std::optional<QDateTime>(due));
        // The late refusal puts back only the priority; the due date accepted meanwhile stays.
        QCOMPARE(now.priority(), priority);
        QCOMPARE(copiesAlike(f.state(), now), 2);
    }

    void lateRefusalAfterAChangeOfAccountStaysWithItsAccount()
    {
        Fixture f;
        f.start({kRashad, kNurlan});
        QVERIFY(f.boardsLoaded());
        await(f.tasks()->load(kBoard));
        const TodoItem task = sharedOpenTask(f, 1);
        QVERIFY(task.id() > 0);
        f.fail(QStringLiteral("edit"));
        f.hold(QStringLiteral("edit"));
        QCoro::Task<void> refused = f.tasks()->setDue(task, utc("2027-01-01T08:00:00Z"));
        QVERIFY(f.received("PATCH", QStringLiteral("/todos/%1").arg(task.id())));

        f.switchTo(kRashad);
        await(f.tasks()->load(kBoard));
        // A snapshot of the second identity's lists and loose copies, which the first identity's
        // late refusal must leave as they were.
        const TasksState shown = f.state();
        f.release(QStringLiteral("edit"));
        QCOMPARE(failureOf(std::move(refused)).status(), std::optional<int>(500));
        QCOMPARE(f.state().lists, shown.lists);
        QCOMPARE(f.state().loose, shown.loose);
    }

    void pageInPlaceOfTheAnswerEndsWithAnError()
    {
        Fixture f;
        f.start();
        QVERIFY(f.boardsLoaded());

        // A list's first load: its failure and nothing fetching, so the retry is offered.
        f.fail(QStringLiteral("list"), 200);
        await(f.tasks()->load(kPersonal));
        QVERIFY(!f.state().fetching.contains(kPersonal));
        QVERIFY(f.state().listErrors.contains(kPersonal));
        QVERIFY(!f.state().listErrors.value(kPersonal).message().isEmpty());
        await(f.tasks()->load(kPersonal));
        QVERIFY(f.state().listOf(kPersonal));

        // The boards.
        f.fail(QStringLiteral("boards"), 200);
        await(f.tasks()->loadBoards());
        QVERIFY(!f.state().loading);
        QVERIFY(f.state().error);

        // An edit is taken back and fails as an ApiError.
        const TodoItem task = f.list(kPersonal).first();
        f.fail(QStringLiteral("edit"), 200);
        const ApiError edit = failureOf(f.tasks()->setDue(task, utc("2027-02-02T08:00:00Z")));
        QVERIFY(!edit.message().isEmpty());
        QCOMPARE(*f.tasks()->itemById(task.id()), task);

        // A checklist item leaves no temporary row.
        f.fail(QStringLiteral("checklist_add"), 200);
        // Only the state is checked here; the checklist must be exactly the task's, with no
        // temporary row left.
        failureOf(f.tasks()->addChecklistItem(task.id(), QStringLiteral("Portal")));
        QCOMPARE(f.tasks()->itemById(task.id())->checklist(), task.checklist());
    }

    void toggleFollowsTheStatusOfADoneTaskWithoutDoneTime()
    {
        Fixture f;
        f.start();
        QVERIFY(f.boardsLoaded());
        await(f.tasks()->load(kPersonal));
        const TodoItem open = f.list(kPersonal).first();
        TodoItem::Changes c;
        c.status = TaskStatus::done;
        c.clearDone = true;
        const TodoItem doneWithoutTime = open.copyWith(c);
        f.tasks()->_put(doneWithoutTime);
        await(f.tasks()->toggle(doneWithoutTime));
        const QList<ReceivedRequest> sent = f.asked("PATCH", QStringLiteral("/todos/%1").arg(open.id()));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.last().json(), QJsonDocument::fromJson(R"({"status":"todo"})").object());
    }

    void deletedBoardDoesNotComeBackWithALateLoad()
    {
        Fixture f;
        f.start();
        QVERIFY(f.boardsLoaded());
        const std::optional<TaskBoard> board = f.state().boardById(2);
        QVERIFY(board);
        // The board's first load and a reload of My work wait while the board is deleted.
        f.hold(QStringLiteral("list"));
        QCoro::Task<void> boardLoad = f.tasks()->load(kOtherBoard);
        QVERIFY(f.received("GET", QStringLiteral("/todos")));
        const int lists = f.asked("GET", QStringLiteral("/todos")).size();
        f.hold(QStringLiteral("list"));
        QCoro::Task<void> mineLoad = f.tasks()->load(kMine);
        QVERIFY(f.received("GET", QStringLiteral("/todos"), lists + 1));
        QVERIFY(f.state().fetching.contains(kOtherBoard));
        await(f.tasks()->deleteBoard(*board));
        // Deleting the board clears its fetching mark at once, before either held answer comes
        // back.
        QVERIFY(!f.state().fetching.contains(kOtherBoard));
        f.release(QStringLiteral("list"));
        await(std::move(boardLoad));
        await(std::move(mineLoad));
        // The late answers bring back no list, fetching mark or error for the deleted board, and
        // My work holds none of its tasks.
        QVERIFY(!f.state().listOf(kOtherBoard));
        QVERIFY(!f.state().fetching.contains(kOtherBoard));
        QVERIFY(!f.state().listErrors.contains(kOtherBoard));
        for (const TodoItem &t : f.list(kMine))
            QVERIFY(t.boardId() != std::optional<qint64>(2));
    }

    void groupDeleteMovesMyWorksCopies()
    {
        Fixture f;
        f.start();
        QVERIFY(f.boardsLoaded());
        await(f.tasks()->load(kBoard));
        const TaskBoard board = *f.state().boardById(1);
        QVERIFY(board.groups().size() >= 2);
        const TaskGroup first = board.groups().first();
        // A task of My work in a later group of the board.
        TodoItem task;
        TaskGroup gone;
        for (const TodoItem &t : f.list(kMine))
            for (const TaskGroup &g : board.groups().mid(1))
                if (t.groupId() == g.id() && task.id() == 0) {
                    task = t;
                    gone = g;
                }
        QVERIFY(task.id() > 0);
        // The board's reload after the delete waits: the move shows at once all the same.
        f.hold(QStringLiteral("list"));
        QCoro::Task<void> deleting = f.tasks()->deleteGroup(gone);
        // The group leaves the board's group list before the held reload returns; the wait allows
        // up to 5 s.
        QVERIFY(QTest::qWaitFor([&] { return f.state().boardById(1)->groups().size() == board.groups().size() - 1; }, 5000));
        // The task moves to the board's first group at once, and both copies agree while the
        // reload still waits.
        QCOMPARE(f.tasks()->itemById(task.id())->groupId(), std::optional<qint64>(first.id()));
        QCOMPARE(copiesAlike(f.state(), *f.tasks()->itemById(task.id())), 2);
        f.release(QStringLiteral("list"));
        await(std::move(deleting));
        QCOMPARE(copiesAlike(f.state(), *f.tasks()->itemById(task.id())), 2);
    }

    void oneEditChangesOneRow()
    {
        Fixture f;
        f.start();
        QVERIFY(f.boardsLoaded());
        TasksModel model(&f.app->c);
        model.setKind(TasksModel::Board);
        model.setBoardId(1);
        QVERIFY(!model.loaded());
        await(f.tasks()->load(kBoard));
        QVERIFY(model.loaded());
        QCOMPARE(model.rows()->count(), f.list(kBoard).size());
        // Row 5 is away from the ends, so a reset or a signal for any other row would show up in
        // the checks below.
        const int row = 5;
        const TodoItem task = model.rows()->items().at(row);

        QAbstractItemModel *rows = model.rows();
        QSignalSpy reset(rows, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(rows, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(rows, &QAbstractItemModel::rowsRemoved);
        QSignalSpy moved(rows, &QAbstractItemModel::rowsMoved);
        QSignalSpy changed(rows, &QAbstractItemModel::dataChanged);
        QSignalSpy listState(&model, &TasksModel::listStateChanged);

        const TaskStatus next = taskStatusOf(task) == TaskStatus::stuck ? TaskStatus::doing : TaskStatus::stuck;
        QCoro::Task<void> editing = f.tasks()->setStatus(task, next);
        // The optimistic step emits exactly one dataChanged, for the edited row only.
        QCOMPARE(changed.size(), 1); // the optimistic step
        QCOMPARE(changed.first().at(0).toModelIndex().row(), row);
        QCOMPARE(changed.first().at(1).toModelIndex().row(), row);
        QVERIFY(model.rows()->items().at(row).status() == next);
        await(std::move(editing));
        // Gives the count refresh that follows the edit time to run; it must change no rows and no
        // list state.
        QTest::qWait(200); // the counts' refresh
        for (const QList<QVariant> &signal : changed) {
            QCOMPARE(signal.at(0).toModelIndex().row(), row);
            QCOMPARE(signal.at(1).toModelIndex().row(), row);
        }
        // At most one more change after the optimistic one, for the service's copy, and never an
        // insert, removal, move or reset.
        QVERIFY(changed.size() <= 2);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(inserted.size(), 0);
        QCOMPARE(removed.size(), 0);
        QCOMPARE(moved.size(), 0);
        QCOMPARE(listState.size(), 0);
    }

    void viewModelActionsResolveToResults()
    {
        Fixture f;
        f.start();
        QVERIFY(f.boardsLoaded());
        TasksModel model(&f.app->c);
        model.setKind(TasksModel::Personal);
        QVERIFY(QTest::qWaitFor([&] { return !model.boards().isEmpty(); }, 5000));
        QVERIFY(model.openCount(1).isValid());
        f.fail(QStringLiteral("list"));
        ActionResult result = qmlTaskResult(model.load());
        // The action resolves as ok even though the load failed; the failure shows in the model's
        // error and loaded flag.
        QVERIFY(result.ok); // a failed load is the list's state, not the action's
        QVERIFY(model.error().isValid());
        QVERIFY(!model.loaded());
        result = qmlTaskResult(model.load());
        QVERIFY(model.loaded());
        QVERIFY(!model.error().isValid());

        f.fail(QStringLiteral("create"), 422);
        result = qmlTaskResult(model.add(QStringLiteral("x"), {}, {}, TasksModel::Todo, {}, {}, {}, {},
                                         TasksModel::NoPriority));
        QVERIFY(!result.ok);
        // A refused create fails the action with the service's status.
        QCOMPARE(result.error->status(), std::optional<int>(422));
        result = qmlTaskResult(model.add(QStringLiteral("Yeni"), {}, {}, TasksModel::Doing, {}, {}, {}, {},
                                         TasksModel::High));
        QVERIFY(result.ok);
        const TodoItem created = result.value.value<TodoItem>();
        QCOMPARE(created.title(), QStringLiteral("Yeni"));
        // The new task is put first in the personal list, and its priority and status come back
        // through the model's enums.
        QCOMPARE(model.rows()->items().first().id(), created.id());
        QCOMPARE(TasksModel::priorityOf(created), TasksModel::High);
        QCOMPARE(TasksModel::statusOf(created), TasksModel::Doing);
    }
};

// Runs without a GUI application object; the test needs only an event loop for the requests and
// coroutines.
QTEST_GUILESS_MAIN(TasksControllerTest)
#include "tst_tasks_controller.moc"
