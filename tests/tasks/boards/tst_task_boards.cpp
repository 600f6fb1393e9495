// Boards, groups and a task's updates against the stand-in: late answers across a change of
// account, a deleted group's tasks moved before the reload, a deleted board's tasks gone from
// every list, and the updates holder's writes, rollbacks and count.
#include "AuthFixture.h"

#include "core/storage/PreferencesStore.h"
#include "features/tasks/state/TaskHolders.h"
#include "features/tasks/state/TaskUpdates.h"
#include "features/tasks/state/TasksController.h"

#include "DemoState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>

using namespace sovra;
using authtest::kAysel;
using authtest::kNurlan;
using sovra::testing::await;
using sovra::testing::failureOf;
using standin::StandinServer;

namespace {

constexpr qint64 kSiteBoard = 1;   // four groups: 11, 12, 14, 13 in the board's order
constexpr qint64 kOfficeBoard = 2; // groups 21, 22

// Runs a task in the background and tells when it has ended (and how).
template<class T>
struct Running {
    bool done = false;
    std::optional<T> value;
    std::exception_ptr error;
};

template<class T>
std::shared_ptr<Running<T>> start(QCoro::Task<T> task)
{
    auto r = std::make_shared<Running<T>>();
    [](QCoro::Task<T> t, std::shared_ptr<Running<T>> out) -> QCoro::Task<void> {
        try {
            if constexpr (std::is_void_v<T>)
                co_await std::move(t);
            else
                out->value = co_await std::move(t);
        } catch (...) {
            out->error = std::current_exception();
        }
        out->done = true;
    }(std::move(task), r);
    return r;
}

struct Unit {};
std::shared_ptr<Running<Unit>> start(QCoro::Task<void> task)
{
    return start([](QCoro::Task<void> t) -> QCoro::Task<Unit> {
        co_await std::move(t);
        co_return Unit{};
    }(std::move(task)));
}

QList<qint64> idsOf(const QList<TaskGroup> &groups)
{
    QList<qint64> out;
    for (const TaskGroup &g : groups)
        out << g.id();
    return out;
}

struct Fixture {
    StandinServer server;
    std::shared_ptr<MemoryProtectedStore> keychain = std::make_shared<MemoryProtectedStore>();
    std::unique_ptr<authtest::App> app;
    std::vector<state::Subscription> watching;
    QNetworkAccessManager nam;

    Fixture() { server.listenLoopback(0); }
    ~Fixture()
    {
        watching.clear();
        app.reset();
    }

    state::Container &c() { return app->c; }
    std::shared_ptr<TasksController> tasks() { return c().notifier(todosProvider); }
    const TasksState &st() { return c().read(todosProvider); }

    /// Signs in and waits for the boards and My work, as the tasks tab would show them.
    void signIn(const QString &email = kNurlan)
    {
        if (!app) {
            app = std::make_unique<authtest::App>(server, keychain, [](state::Container &c) {
                c.overrideWithValue(preferencesStoreProvider,
                                    std::shared_ptr<PreferencesStore>(std::make_shared<MemoryPreferencesStore>()));
            });
            QVERIFY(app->restored());
            watching.push_back(c().listen(todosProvider, [] {}));
        }
        const qint64 before = tasks()->generation();
        app->signIn(email);
        // The holder is built again for the new identity, then loads its boards and My work.
        QVERIFY(QTest::qWaitFor([&] {
            return tasks()->generation() != before && !st().loading && st().findList(TasksView::mineKey());
        }, 10000));
    }

    int count(const QByteArray &method, const QString &pathEnd)
    {
        int n = 0;
        for (const standin::ReceivedRequest &r : server.requests())
            n += r.method == method && r.path.endsWith(pathEnd) ? 1 : 0;
        return n;
    }

    /// Asks a probe of the stand-in as a person at a terminal would; its answer's "data".
    QJsonObject probe(const QString &name, const QJsonObject &body)
    {
        QNetworkRequest request(server.baseUrl().resolved(QUrl(QStringLiteral("/api/v1/_probe/tasks/") + name)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        QNetworkReply *reply = nam.post(request, QJsonDocument(body).toJson());
        [&] { QVERIFY(QTest::qWaitFor([reply] { return reply->isFinished(); }, 5000)); }();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        if (status / 100 != 2)
            qWarning() << "probe" << name << "answered" << status << answer;
        return answer.value(QStringLiteral("data")).toObject();
    }

    TaskBoard board(qint64 id) { return *st().boardById(id); }
};

} // namespace

class TstTaskBoards : public QObject {
    Q_OBJECT
private slots:
    // The new board's answer comes after another account signed in: that account's boards
    // do not gain it, though the caller still hears of the board.
    void heldAddBoardAcrossSwitch()
    {
        Fixture f;
        f.signIn();
        f.probe(QStringLiteral("hold"), {{"action", "board_add"}});
        auto made = start(f.tasks()->addBoard(QStringLiteral("Gecikən lövhə")));
        QVERIFY(QTest::qWaitFor([&] { return f.count("POST", QStringLiteral("/boards")) == 1; }, 5000));

        f.signIn(kAysel);
        const QList<TaskBoard> theirs = f.st().boards;
        f.probe(QStringLiteral("release"), {{"action", "board_add"}});
        QVERIFY(QTest::qWaitFor([&] { return made->done; }, 5000));
        QVERIFY(!made->error);
        QCOMPARE(made->value->name(), QStringLiteral("Gecikən lövhə"));
        QCOMPARE(f.st().boards, theirs);
    }

    // A refused board or group change leaves the state as it was.
    void refusalsChangeNothing()
    {
        Fixture f;
        f.signIn();
        const TasksState before = f.st();
        f.server.state().taskFailures.insert(QStringLiteral("board_rename"), {500, 1});
        f.server.state().taskFailures.insert(QStringLiteral("group_delete"), {403, 1});
        f.server.state().taskFailures.insert(QStringLiteral("board_delete"), {500, 1});
        QCOMPARE(failureOf(f.tasks()->renameBoard(f.board(kSiteBoard), QStringLiteral("Yeni ad"))).status(), std::optional<int>(500));
        QCOMPARE(failureOf(f.tasks()->deleteGroup(f.board(kSiteBoard).groups().first())).status(), std::optional<int>(403));
        QCOMPARE(failureOf(f.tasks()->deleteBoard(f.board(kOfficeBoard))).status(), std::optional<int>(500));
        QCOMPARE(f.st().boards, before.boards);
        QCOMPARE(f.st().lists, before.lists);
    }

    void renameAndGroups()
    {
        Fixture f;
        f.signIn();
        // The service's answer to a rename lists the groups: they replace the shown ones.
        await(f.tasks()->renameBoard(f.board(kSiteBoard), QStringLiteral("Nərimanov (2-ci növbə)")));
        QCOMPARE(f.board(kSiteBoard).name(), QStringLiteral("Nərimanov (2-ci növbə)"));
        QCOMPARE(idsOf(f.board(kSiteBoard).groups()), (QList<qint64>{11, 12, 14, 13}));

        // A new group comes last; a change of colour alone keeps the name the service gives.
        const TaskGroup added = await(f.tasks()->addGroup(f.board(kOfficeBoard), QStringLiteral("Maliyyə"), QStringLiteral("#7F77DD")));
        QCOMPARE(idsOf(f.board(kOfficeBoard).groups()), (QList<qint64>{21, 22, added.id()}));
        await(f.tasks()->updateGroup(added, std::nullopt, QStringLiteral("#AA0000")));
        const TaskGroup changed = f.board(kOfficeBoard).groups().last();
        QCOMPARE(changed.name(), QStringLiteral("Maliyyə"));
        QCOMPARE(changed.color(), std::optional<QString>(QStringLiteral("#AA0000")));
        QCOMPARE(changed.sort(), added.sort());

        // A group added to a board that left the list meanwhile changes no board.
        const TaskBoard office = f.board(kOfficeBoard);
        await(f.tasks()->deleteBoard(office));
        const QList<TaskBoard> boards = f.st().boards;
        await(f.tasks()->addGroup(f.board(kSiteBoard), QStringLiteral("Əlavə"), QStringLiteral("#000000")));
        QCOMPARE(f.st().boards.size(), boards.size());
        QCOMPARE(f.board(kSiteBoard).groups().size(), 5);
    }

    // Boards reads that answer late never take the boards back: a read that began before a
    // board or group change was shown is asked again, and an answer older than the one
    // shown changes nothing. A colleague's new task on the site board tells the answers apart.
    void lateBoardsAnswers()
    {
        Fixture f;
        f.signIn();
        const qint64 open = f.board(kSiteBoard).openCount().value_or(-1);
        QVERIFY(open >= 0);
        const auto colleagueAdds = [&f](const QString &title) {
            f.probe(QStringLiteral("change"), {{"title", title}, {"by", "rashad@nurlan-tikinti.az"}, {"board_id", kSiteBoard}});
        };
        const auto reads = [&f] { return f.count("GET", QStringLiteral("/boards")); };
        const int before = reads();

        // Deleting a board reads the counts again; a group is added while that read is held.
        f.probe(QStringLiteral("hold"), {{"action", "boards"}});
        await(f.tasks()->deleteBoard(f.board(kOfficeBoard)));
        QVERIFY(QTest::qWaitFor([&] { return reads() == before + 1; }, 5000));
        const TaskGroup added = await(f.tasks()->addGroup(f.board(kSiteBoard), QStringLiteral("Əlavə"), QStringLiteral("#000000")));
        colleagueAdds(QStringLiteral("Başqa yerdən: birinci"));
        f.probe(QStringLiteral("release"), {{"action", "boards"}});
        QVERIFY(QTest::qWaitFor([&] { return f.board(kSiteBoard).openCount() == open + 1; }, 5000));
        QCOMPARE(idsOf(f.board(kSiteBoard).groups()), (QList<qint64>{11, 12, 14, 13, added.id()}));
        QVERIFY(!f.st().boardById(kOfficeBoard));
        QCOMPARE(reads(), before + 2);

        // Two reads at once: the later one answers first.
        f.probe(QStringLiteral("hold"), {{"action", "boards"}});
        auto earlier = start(f.tasks()->_refreshCounts());
        QVERIFY(QTest::qWaitFor([&] { return reads() == before + 3; }, 5000));
        colleagueAdds(QStringLiteral("Başqa yerdən: ikinci"));
        await(f.tasks()->_refreshCounts());
        QCOMPARE(f.board(kSiteBoard).openCount(), std::optional<qint64>(open + 2));
        f.probe(QStringLiteral("release"), {{"action", "boards"}});
        QVERIFY(QTest::qWaitFor([&] { return earlier->done; }, 5000));
        QCOMPARE(f.board(kSiteBoard).openCount(), std::optional<qint64>(open + 2));
        QCOMPARE(f.board(kSiteBoard).groups().size(), 5);
    }

    // The deleted group's loaded tasks show in the first remaining group at once, before the
    // board's reload answers; the reload then agrees.
    void deleteGroupMovesTasksBeforeReload()
    {
        Fixture f;
        f.signIn();
        await(f.tasks()->load(TasksView::board(kSiteBoard)));
        const auto inGroup = [&f](qint64 group) {
            int n = 0;
            for (const TodoItem &t : *f.st().findList(TasksView::board(kSiteBoard)))
                n += t.groupId() == group ? 1 : 0;
            return n;
        };
        const int karkas = inGroup(12), hazirliq = inGroup(11);
        QVERIFY(karkas > 0);

        f.probe(QStringLiteral("hold"), {{"action", "list"}});
        const int lists = f.count("GET", QStringLiteral("/todos"));
        auto deleting = start(f.tasks()->deleteGroup(f.board(kSiteBoard).groups().at(1)));
        QVERIFY(QTest::qWaitFor([&] { return f.count("GET", QStringLiteral("/todos")) == lists + 1; }, 5000));
        QVERIFY(!deleting->done);
        QCOMPARE(idsOf(f.board(kSiteBoard).groups()), (QList<qint64>{11, 14, 13}));
        QCOMPARE(inGroup(12), 0);
        QCOMPARE(inGroup(11), hazirliq + karkas);
        QVERIFY(!f.st().fetching.contains(TasksView::board(kSiteBoard))); // a reload shows no mark

        f.probe(QStringLiteral("release"), {});
        QVERIFY(QTest::qWaitFor([&] { return deleting->done; }, 5000));
        QVERIFY(!deleting->error);
        QCOMPARE(inGroup(11), hazirliq + karkas);
    }

    // The last group goes: the tasks keep their group until the reload says otherwise.
    void deleteLastGroup()
    {
        Fixture f;
        f.signIn();
        const QJsonObject seeded = f.probe(QStringLiteral("seed"), {{"count", 6}, {"groups", 1}});
        await(f.tasks()->loadBoards());
        const TaskBoard seededBoard = f.board(seeded.value(QStringLiteral("board_id")).toInteger());
        QCOMPARE(seededBoard.groups().size(), 1);
        const TasksView key = TasksView::board(seededBoard.id());
        await(f.tasks()->load(key));
        QCOMPARE(f.st().findList(key)->size(), 6);
        const qint64 group = seededBoard.groups().first().id();

        f.server.state().taskFailures.insert(QStringLiteral("list"), {500, 1});
        await(f.tasks()->deleteGroup(seededBoard.groups().first()));
        QVERIFY(f.board(seededBoard.id()).groups().isEmpty());
        for (const TodoItem &t : *f.st().findList(key))
            QCOMPARE(t.groupId(), std::optional<qint64>(group)); // the failed reload kept them
    }

    // The service deletes a board's tasks with it: they leave My work and the loose tasks too,
    // and the counts are read again.
    void deleteBoardDropsEveryCopy()
    {
        Fixture f;
        f.signIn();
        const auto onSite = [](const TaskRows &list) {
            return std::count_if(list.cbegin(), list.cend(), [](const TodoItem &t) { return t.boardId() == kSiteBoard; });
        };
        QVERIFY(onSite(*f.st().findList(TasksView::mineKey())) > 0);
        // A task of the board that no loaded list holds, taken in from outside.
        const QList<TodoItem> site = await(f.tasks()->_fetch(TasksView::board(kSiteBoard)));
        const auto stranger = std::find_if(site.cbegin(), site.cend(), [](const TodoItem &t) { return !t.assignedToMe(); });
        QVERIFY(stranger != site.cend());
        f.tasks()->adopt(*stranger);
        QVERIFY(f.st().loose.contains(stranger->id()));
        await(f.tasks()->load(TasksView::personalKey()));
        const TaskRows personal = *f.st().findList(TasksView::personalKey());

        const int boardsLoads = f.count("GET", QStringLiteral("/boards"));
        await(f.tasks()->deleteBoard(f.board(kSiteBoard)));
        QVERIFY(!f.st().boardById(kSiteBoard));
        QVERIFY(!f.st().findList(TasksView::board(kSiteBoard)));
        QCOMPARE(onSite(*f.st().findList(TasksView::mineKey())), 0);
        QVERIFY(!f.st().loose.contains(stranger->id()));
        QCOMPARE(*f.st().findList(TasksView::personalKey()), personal);
        QVERIFY(QTest::qWaitFor([&] { return f.count("GET", QStringLiteral("/boards")) == boardsLoads + 1; }, 5000));
    }

    // The assignee picker's colleagues: asked with the identity's token, asked again after
    // a change of account, and gone with the picker.
    void staffForThePicker()
    {
        Fixture f;
        f.signIn();
        auto picker = std::make_unique<state::Subscription>(f.c().listen(taskStaffProvider, [] {}));
        const auto staff = [&f] { return f.c().read(taskStaffProvider); };
        QVERIFY(QTest::qWaitFor([&] { return !staff().isLoading && staff().hasValue(); }, 5000));
        const auto has = [&staff](const QString &email) {
            return std::any_of(staff().value->cbegin(), staff().value->cend(),
                               [&email](const StaffMember &m) { return m.email() == email; });
        };
        QVERIFY(has(kAysel));
        QCOMPARE(f.count("GET", QStringLiteral("/staff")), 1);

        f.signIn(kAysel);
        QVERIFY(QTest::qWaitFor([&] { return f.count("GET", QStringLiteral("/staff")) == 2 && !staff().isLoading; }, 5000));
        QVERIFY(has(kNurlan));
        QByteArray bearer;
        for (const standin::ReceivedRequest &r : f.server.requests())
            if (r.path.endsWith(QLatin1String("/staff")))
                bearer = r.header("Authorization");
        QCOMPARE(bearer, "Bearer " + f.app->tokenOf(kAysel).toUtf8());

        picker.reset();
        f.c().flush();
        QVERIFY(!f.c().exists(taskStaffProvider));
    }

    // ---- a task's updates ---------------------------------------------------------------

    void updatesAddAndRefusedRemove()
    {
        Fixture f;
        f.signIn();
        const qint64 concrete = 111; // "Beton sifarişi": two notes, in My work
        await(f.tasks()->load(TasksView::board(kSiteBoard)));
        const auto count = [&f, concrete](const TasksView &key) {
            for (const TodoItem &t : *f.st().findList(key))
                if (t.id() == concrete)
                    return t.updatesCount();
            return qint64(-1);
        };
        QCOMPARE(count(TasksView::mineKey()), 2);

        f.watching.push_back(f.c().listen(taskUpdatesProvider(concrete), [] {}));
        const auto notes = [&f, concrete] { return f.c().read(taskUpdatesProvider(concrete)); };
        QVERIFY(QTest::qWaitFor([&] { return notes().hasValue(); }, 5000));
        QCOMPARE(notes().value->size(), 2);
        const auto updates = f.c().notifier(taskUpdatesProvider(concrete));

        await(updates->add(QStringLiteral("Maşın yoldadır.")));
        QCOMPARE(notes().value->size(), 3);
        QCOMPARE(notes().value->first().body(), QStringLiteral("Maşın yoldadır."));
        QCOMPARE(count(TasksView::mineKey()), 3);
        QCOMPARE(count(TasksView::board(kSiteBoard)), 3);

        // A refused delete brings the note back at its place; the count stays.
        const QList<TaskUpdate> shown = *notes().value;
        f.probe(QStringLiteral("hold"), {{"action", "update_remove"}});
        f.server.state().taskFailures.insert(QStringLiteral("update_remove"), {500, 1});
        auto removing = start(updates->remove(shown.at(1)));
        QCOMPARE(notes().value->size(), 2); // gone at once
        QVERIFY(notes().value->indexOf(shown.at(1)) < 0);
        f.probe(QStringLiteral("release"), {});
        QVERIFY(QTest::qWaitFor([&] { return removing->done; }, 5000));
        QVERIFY(removing->error);
        QCOMPARE(*notes().value, shown);
        QCOMPARE(count(TasksView::mineKey()), 3);

        await(updates->remove(shown.at(0)));
        QCOMPARE(notes().value->size(), 2);
        QCOMPARE(count(TasksView::mineKey()), 2);
    }

    // A note written elsewhere after the list was loaded leaves the count at 0; deleting it
    // keeps the count at 0.
    void updatesCountFloor()
    {
        Fixture f;
        f.signIn();
        const qint64 contract = [&f] {
            for (const TodoItem &t : *f.st().findList(TasksView::mineKey()))
                if (t.updatesCount() == 0 && !t.doneAt())
                    return t.id();
            return qint64(0);
        }();
        QVERIFY(contract > 0);
        f.probe(QStringLiteral("change"), {{"id", contract}, {"by", "rashad@nurlan-tikinti.az"}, {"update", "Başqa yerdən yazılıb."}});
        f.watching.push_back(f.c().listen(taskUpdatesProvider(contract), [] {}));
        QVERIFY(QTest::qWaitFor([&] { return f.c().read(taskUpdatesProvider(contract)).hasValue(); }, 5000));
        const QList<TaskUpdate> notes = *f.c().read(taskUpdatesProvider(contract)).value;
        QCOMPARE(notes.size(), 1);
        await(f.c().notifier(taskUpdatesProvider(contract))->remove(notes.first()));
        QCOMPARE(f.tasks()->itemById(contract)->updatesCount(), 0);
        QVERIFY(f.c().read(taskUpdatesProvider(contract)).value->isEmpty());
    }

    // The detail closes while its note is on the way: the closed holder gets nothing, the
    // count still follows, and the reopened detail loads the notes anew. After a change of
    // account the count of the new account's lists is left alone.
    void updatesEndingAfterTheDetailClosed()
    {
        Fixture f;
        f.signIn();
        const qint64 concrete = 111;
        auto watch = std::make_unique<state::Subscription>(f.c().listen(taskUpdatesProvider(concrete), [] {}));
        QVERIFY(QTest::qWaitFor([&] { return f.c().read(taskUpdatesProvider(concrete)).hasValue(); }, 5000));
        const auto updates = f.c().notifier(taskUpdatesProvider(concrete));

        f.probe(QStringLiteral("hold"), {{"action", "update_add"}});
        auto adding = start(updates->add(QStringLiteral("Bağlanandan sonra.")));
        QVERIFY(QTest::qWaitFor([&] { return f.count("POST", QStringLiteral("/updates")) == 1; }, 5000));
        watch.reset();
        f.c().flush();
        QVERIFY(!f.c().exists(taskUpdatesProvider(concrete)));
        f.probe(QStringLiteral("release"), {});
        QVERIFY(QTest::qWaitFor([&] { return adding->done; }, 5000));
        QVERIFY(!adding->error);
        QCOMPARE(f.tasks()->itemById(concrete)->updatesCount(), 3);

        const int loads = f.count("GET", QStringLiteral("/updates"));
        watch = std::make_unique<state::Subscription>(f.c().listen(taskUpdatesProvider(concrete), [] {}));
        QVERIFY(QTest::qWaitFor([&] { return f.c().read(taskUpdatesProvider(concrete)).hasValue(); }, 5000));
        QCOMPARE(f.count("GET", QStringLiteral("/updates")), loads + 1);
        QCOMPARE(f.c().read(taskUpdatesProvider(concrete)).value->size(), 3);

        // rashad@'s My work holds the same task: a note of nurlan@'s ending after the
        // switch leaves rashad@'s count as the service gave it.
        const auto before = f.c().notifier(taskUpdatesProvider(concrete));
        f.probe(QStringLiteral("hold"), {{"action", "update_add"}});
        auto late = start(before->add(QStringLiteral("Keçiddən sonra.")));
        QVERIFY(QTest::qWaitFor([&] { return f.count("POST", QStringLiteral("/updates")) == 2; }, 5000));
        f.signIn(QStringLiteral("rashad@nurlan-tikinti.az"));
        const qint64 theirs = f.tasks()->itemById(concrete)->updatesCount(); // the note is in already
        QCOMPARE(theirs, 4);
        f.probe(QStringLiteral("release"), {});
        QVERIFY(QTest::qWaitFor([&] { return late->done; }, 5000));
        QVERIFY(!late->error);
        QCOMPARE(f.tasks()->itemById(concrete)->updatesCount(), theirs);
    }

    // The client quits (its container goes) while a note is on the way: its answer ends the
    // add and touches nothing of the container.
    void anUpdateOutlivesItsContainer()
    {
        Fixture f;
        f.signIn();
        const qint64 concrete = 111;
        f.watching.push_back(f.c().listen(taskUpdatesProvider(concrete), [] {}));
        QVERIFY(QTest::qWaitFor([&] { return f.c().read(taskUpdatesProvider(concrete)).hasValue(); }, 5000));
        const auto updates = f.c().notifier(taskUpdatesProvider(concrete));
        f.probe(QStringLiteral("hold"), {{"action", "update_add"}});
        auto adding = start(updates->add(QStringLiteral("Çıxandan sonra.")));
        QVERIFY(QTest::qWaitFor([&] { return f.count("POST", QStringLiteral("/updates")) == 1; }, 5000));
        f.watching.clear();
        f.app.reset();
        f.probe(QStringLiteral("release"), {});
        QVERIFY(QTest::qWaitFor([&] { return adding->done; }, 5000));
    }

    // A holder whose load failed shows no list; a delete then (refused) leaves it failed,
    // never an empty list.
    void updatesRemoveWithoutAList()
    {
        Fixture f;
        f.signIn();
        const qint64 concrete = 111;
        f.server.state().taskFailures.insert(QStringLiteral("updates"), {500, 1});
        f.watching.push_back(f.c().listen(taskUpdatesProvider(concrete), [] {}));
        QVERIFY(QTest::qWaitFor([&] { return f.c().read(taskUpdatesProvider(concrete)).hasError(); }, 5000));
        f.server.state().taskFailures.insert(QStringLiteral("update_remove"), {500, 1});
        TaskUpdate::Fields note;
        note.id = 1;
        QCOMPARE(failureOf(f.c().notifier(taskUpdatesProvider(concrete))->remove(TaskUpdate(note))).status(), std::optional<int>(500));
        const TaskUpdatesState after = f.c().read(taskUpdatesProvider(concrete));
        QVERIFY(after.hasError());
        QVERIFY(!after.hasValue());
        QCOMPARE(f.tasks()->itemById(concrete)->updatesCount(), 2);
    }
};

QTEST_GUILESS_MAIN(TstTaskBoards)
#include "tst_task_boards.moc"
