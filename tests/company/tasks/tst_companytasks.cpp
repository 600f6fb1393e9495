// The company's task overview against the stand-in: the list of a domain with its people,
// filters and the narrowing to one person; a status change shown at once, sent alone and
// followed by the service's state; the same status sending nothing; a refused change put back
// even when the reload fails too; deletion and its refusal; answers for an older filter or
// another identity dropped; a reply that is no list; and overdue judged by local days.
#include "TasksHarness.h"

#include "features/company/chats/CompanyChatsModel.h"
#include "features/company/tasks/CompanyTasksModel.h"
#include "features/company/dashboard/DashboardData.h"
#include "DemoState.h"

#include "core/widgets/states/SnackHost.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

using namespace sovra;
using companytaskstest::TasksHarness;

namespace {

const QString kDomain = QStringLiteral("nurlan-tikinti.az");
const QString kSigns = QStringLiteral("Təhlükəsizlik lövhələri"); // todo, no due date, gunel@
const QString kGunel = QStringLiteral("gunel@nurlan-tikinti.az");

std::optional<CompanyTaskRow> rowOf(const CompanyTasksModel &vm, qint64 id)
{
    for (const CompanyTaskRow &r : vm.taskRows())
        if (r.id() == id)
            return r;
    return std::nullopt;
}

/// A task as the service sends it in a scripted reply.
QJsonObject task(int id, const QString &title, const QString &due, const QString &doneAt = {},
                 const QString &status = QStringLiteral("todo"))
{
    QJsonObject o{{"id", id}, {"title", title}, {"board_id", 1}, {"status", status}};
    if (!due.isEmpty())
        o.insert("due_at", due);
    if (!doneAt.isEmpty())
        o.insert("done_at", doneAt);
    return o;
}

} // namespace

class TestCompanyTasks : public QObject {
    Q_OBJECT

    std::unique_ptr<TasksHarness> harness;

    state::Container &c() { return harness->container(); }
    QString snackText() { return c().read(snackHostProvider)->text(); }

    std::unique_ptr<CompanyTasksModel> loaded(const QString &domain = kDomain)
    {
        auto vm = std::make_unique<CompanyTasksModel>(c());
        vm->setDomain(domain);
        const ActionResult r = await(vm->loadNow());
        if (!r.ok)
            qWarning("the first load failed: %s", qPrintable(r.error ? r.error->message() : QString()));
        return vm;
    }
    static ActionResult await(QCoro::Task<ActionResult> task) { return authtest::await(std::move(task)); }

private slots:
    void init()
    {
        harness = std::make_unique<TasksHarness>();
        QVERIFY(harness->start());
    }
    void cleanup()
    {
        c().read(snackHostProvider)->hide();
        harness.reset();
    }

    // ---- the list ------------------------------------------------------------------------

    // The open tasks of the domain's boards with the company session's own token; the people
    // with their counts; a person chosen narrows the list and is selected, chosen again widens
    // it; a filter tab asks by its name, the chosen tab too.
    // With no domain chosen, the task overview and the team chats show the dashboard's first
    // domain: a pending order listed first by the service is passed over.
    void noDomainChosenPassesOverAPendingOrder()
    {
        QList<standin::Domain> &domains = harness->server().state().companies.first().domains;
        const auto pending = std::find_if(domains.begin(), domains.end(), [](const standin::Domain &d) {
            return d.corvanaStatus == u"waiting" || d.corvanaStatus == u"pending";
        });
        QVERIFY(pending != domains.end());
        domains.move(pending - domains.begin(), 0);
        QVERIFY(harness->start());
        QVERIFY(harness->app().s().company->domains().first().isPendingOrder());
        QCOMPARE(CompanyTasksModel(c()).domainName(), kDomain);
        QCOMPARE(CompanyChatsModel(c()).domainName(), kDomain);
        QCOMPARE(firstListedDomain(std::nullopt), QString());
    }

    void loadsFiltersAndPeople()
    {
        auto vm = std::make_unique<CompanyTasksModel>(c());
        QCOMPARE(vm->domainName(), kDomain); // none given: the company's first
        QVERIFY(await(vm->loadNow()).ok);
        QCOMPARE(vm->view(), CompanyTasksModel::List);
        const standin::ReceivedRequest asked = harness->server().lastRequest();
        QCOMPARE(asked.queryValue("domain"), kDomain);
        QCOMPARE(asked.queryValue("status"), QStringLiteral("open"));
        QVERIFY(!asked.hasQuery("assignee"));
        QCOMPARE(QString::fromUtf8(asked.bearerToken()), harness->app().s().company->token());
        QVERIFY(!vm->taskRows().isEmpty());
        for (const CompanyTaskRow &r : vm->taskRows())
            QVERIFY2(!r.done && r.status != TasksModel::Done, qPrintable(r.title()));
        const std::optional<CompanyTaskRow> signs = rowOf(*vm, harness->taskId(kSigns));
        QVERIFY(signs);
        QCOMPARE(signs->meta, QStringLiteral("Nərimanov obyekti · Günel Rzayeva"));
        QCOMPARE(signs->dueText, QString());

        const auto gunel = std::find_if(vm->peopleRows().begin(), vm->peopleRows().end(),
                                        [](const CompanyTaskPersonRow &p) { return p.email == kGunel; });
        QVERIFY(gunel != vm->peopleRows().end());
        QVERIFY(gunel->counts.startsWith(QStringLiteral("Open: ")));
        QVERIFY(!gunel->selected);

        QVERIFY(await(vm->choosePersonNow(kGunel)).ok);
        QCOMPARE(harness->server().lastRequest().queryValue("assignee"), kGunel);
        QVERIFY(!vm->taskRows().isEmpty());
        for (const CompanyTaskRow &r : vm->taskRows())
            QVERIFY2(r.meta.contains(QStringLiteral("Günel")), qPrintable(r.title()));

        QVERIFY(await(vm->chooseFilterNow(CompanyTasksModel::Done)).ok);
        QCOMPARE(harness->server().lastRequest().queryValue("status"), QStringLiteral("done"));
        QCOMPARE(harness->server().lastRequest().queryValue("assignee"), kGunel);
        for (const CompanyTaskRow &r : vm->taskRows())
            QVERIFY2(r.done, qPrintable(r.title()));
        const int loads = harness->requests("GET", "/company/tasks");
        QVERIFY(await(vm->chooseFilterNow(CompanyTasksModel::Done)).ok); // the chosen tab reloads
        QCOMPARE(harness->requests("GET", "/company/tasks"), loads + 1);
    }

    // ---- status changes ------------------------------------------------------------------

    void sameStatusSendsNothing()
    {
        auto vm = loaded();
        const qint64 id = harness->taskId(kSigns);
        QVERIFY(await(vm->setStatusNow(id, TaskStatus::todo)).ok);
        QTest::qWait(100);
        QCOMPARE(harness->requests("PATCH", "/todos/" + QString::number(id)), 0);
        QCOMPARE(harness->requests("GET", "/company/tasks"), 1);
    }

    // Done is shown at once, before the service answers (struck through, the check filled,
    // its buttons waiting); only the status is sent; the reload under "open" then leaves the
    // finished task out, as the service decides.
    void doneShownAtOnceThenTheServicesState()
    {
        auto vm = loaded();
        const qint64 id = harness->taskId(kSigns);
        harness->answer("PATCH", "/todos/" + QString::number(id), 0, {}, 500);
        bool ended = false;
        ActionResult result;
        [](CompanyTasksModel *vm, qint64 id, bool *ended, ActionResult *result) -> QCoro::Task<void> {
            *result = co_await vm->setStatusNow(id, TaskStatus::done);
            *ended = true;
        }(vm.get(), id, &ended, &result);
        std::optional<CompanyTaskRow> shown = rowOf(*vm, id);
        QVERIFY(shown);
        QVERIFY(shown->done);
        QCOMPARE(shown->status, int(TasksModel::Done));
        QVERIFY(shown->busy);
        QVERIFY(!ended);

        QVERIFY(QTest::qWaitFor([&] { return ended; }, 8000));
        QVERIFY(result.ok);
        QCOMPARE(QJsonDocument::fromJson(harness->lastBody("PATCH", "/todos/" + QString::number(id)).toUtf8()).object(),
                 QJsonObject({{"status", "done"}}));
        QCOMPARE(harness->serviceStatus(int(id)), QStringLiteral("done"));
        QVERIFY(!rowOf(*vm, id)); // the reload follows the service: no longer open
        QCOMPARE(harness->requests("GET", "/company/tasks"), 2);
    }

    // A refused change is put back at once and its message shown, even when the reload that
    // follows fails as well; the toggle of a finished task asks for todo.
    void refusedChangeIsPutBack()
    {
        auto vm = loaded();
        const qint64 id = harness->taskId(kSigns);
        harness->answer("PATCH", "/todos/" + QString::number(id), 403, R"({"message":"Not your board."})");
        harness->answer("GET", "/company/tasks", 503, R"({"message":"Down for a moment."})");
        const ActionResult r = await(vm->setStatusNow(id, TaskStatus::stuck));
        QVERIFY(!r.ok);
        QCOMPARE(r.error->kind(), ApiErrorKind::forbidden);
        QCOMPARE(snackText(), QStringLiteral("Not your board."));
        const std::optional<CompanyTaskRow> row = rowOf(*vm, id);
        QVERIFY(row);
        QCOMPARE(row->status, int(TasksModel::Todo));
        QVERIFY(!row->busy);
        QCOMPARE(vm->view(), CompanyTasksModel::List); // the failed reload keeps the list
        QCOMPARE(harness->requests("GET", "/company/tasks"), 2);
    }

    // ---- deletion --------------------------------------------------------------------------

    void deleteAndItsRefusal()
    {
        auto vm = loaded();
        const qint64 id = harness->taskId(kSigns);
        const QString path = "/todos/" + QString::number(id);

        harness->answer("DELETE", path, 403, R"({"message":"Only the owner may delete."})", 0, 1);
        const ActionResult refused = await(vm->removeNow(id));
        QVERIFY(!refused.ok);
        QCOMPARE(snackText(), QStringLiteral("Only the owner may delete."));
        QVERIFY(rowOf(*vm, id));
        QVERIFY(!rowOf(*vm, id)->busy);
        QCOMPARE(harness->requests("GET", "/company/tasks"), 1); // not reloaded

        // (The scripted refusal only changed the answer: the stand-in removed the task.)
        const qint64 other = harness->taskId(QStringLiteral("Pilləkən qəfəsi"));
        QVERIFY(rowOf(*vm, other));
        QVERIFY(await(vm->removeNow(other)).ok);
        QVERIFY(!rowOf(*vm, other));
        QCOMPARE(harness->serviceStatus(int(other)), QString());
        QCOMPARE(harness->requests("GET", "/company/tasks"), 2);
    }

    // ---- answers no longer current ----------------------------------------------------------

    // The slow "open" answer arrives after "done" was chosen and shown: it changes nothing.
    void lateAnswerForAnotherFilterDropped()
    {
        auto vm = std::make_unique<CompanyTasksModel>(c());
        harness->answer("GET", "/company/tasks", 0, {}, 700, 1, "status=open");
        vm->loadNow();
        QVERIFY(await(vm->chooseFilterNow(CompanyTasksModel::Done)).ok);
        QCOMPARE(vm->filter(), CompanyTasksModel::Done);
        QVERIFY(QTest::qWaitFor([&] { return harness->requests("GET", "/company/tasks", "status=open") == 1; }, 3000));
        QTest::qWait(1000);
        QVERIFY(!vm->taskRows().isEmpty());
        for (const CompanyTaskRow &r : vm->taskRows())
            QVERIFY2(r.done, qPrintable(r.title()));
    }

    // An answer that arrives after the company session ended is dropped; without a session
    // nothing is sent.
    void answerForAnotherIdentityDropped()
    {
        auto vm = std::make_unique<CompanyTasksModel>(c());
        harness->answer("GET", "/company/tasks", 0, {}, 600);
        bool ended = false;
        [](CompanyTasksModel *vm, bool *ended) -> QCoro::Task<void> {
            co_await vm->loadNow();
            *ended = true;
        }(vm.get(), &ended);
        authtest::await(harness->app().auth()->logoutCompany());
        QVERIFY(QTest::qWaitFor([&] { return ended; }, 5000));
        QCOMPARE(vm->view(), CompanyTasksModel::Loading);
        QVERIFY(vm->taskRows().isEmpty());

        harness->server().clearRequests();
        const ActionResult r = await(vm->loadNow());
        QVERIFY(!r.ok);
        QCOMPARE(r.error->kind(), ApiErrorKind::unauthorized);
        QCOMPARE(harness->requests("GET", "/company/tasks"), 0);
        QCOMPARE(vm->view(), CompanyTasksModel::Error);
    }

    // A reply whose "data" is no list is a failure with the unexpected-error text, shown as
    // the failure view before anything loaded.
    void replyThatIsNoList()
    {
        harness->answer("GET", "/company/tasks", 200, R"({"data":{"id":1}})");
        auto vm = std::make_unique<CompanyTasksModel>(c());
        const ActionResult r = await(vm->loadNow());
        QVERIFY(!r.ok);
        QCOMPARE(r.error->kind(), ApiErrorKind::unknown);
        QCOMPARE(r.error->message(), c().read(lProvider)->errUnexpected());
        QCOMPARE(vm->view(), CompanyTasksModel::Error);
        QVERIFY(vm->error().isValid());
    }

    // ---- what the rows show -------------------------------------------------------------------

    // Overdue by the local calendar day (Asia/Baku, now 10 March 00:30): due late yesterday is
    // overdue, early today is not, even though it is still yesterday in UTC; finished never is.
    // The meta line, the people's labels, counts and selection from one small reply.
    void rowsFromOneReply()
    {
        const QTimeZone baku("Asia/Baku");
        const QDateTime now(QDate(2026, 3, 10), QTime(0, 30), baku);
        harness = std::make_unique<TasksHarness>(TasksClock{[now] { return now; }, baku});
        QVERIFY(harness->start());
        const QJsonObject reply{
            {"data", QJsonArray{task(1, "late yesterday", "2026-03-09T23:30:00+04:00"),
                                task(2, "early today", "2026-03-09T20:10:00Z"),
                                task(3, "finished last week", "2026-03-03T09:00:00+04:00", "2026-03-04T10:00:00+04:00", "done"),
                                task(4, "done status without a time", "2026-03-08T09:00:00+04:00", {}, "done"),
                                QJsonObject{{"id", 5}, {"title", "no board"}, {"board_id", 99},
                                            {"assignees", QJsonArray{QJsonObject{{"email", "a@x.az"}, {"name", ""}},
                                                                     QJsonObject{{"email", "b@x.az"}, {"name", "Bəxtiyar"}}}}},
                                QJsonObject{{"id", 6}, {"title", "nothing"}, {"board_id", 99}}}},
            {"meta", QJsonObject{{"boards", QJsonArray{QJsonObject{{"id", 1}, {"name", "Board"}}}},
                                 {"people", QJsonArray{QJsonObject{{"email", QJsonValue::Null}, {"open", 2}, {"overdue", 0}, {"done", 1}},
                                                       QJsonObject{{"email", "Ali@X.az"}, {"name", "Əli"}, {"open", 1}, {"overdue", 1}, {"done", 0}},
                                                       QJsonObject{{"email", "c@x.az"}, {"open", 0}, {"overdue", 0}, {"done", 4}}}}}}};
        harness->answer("GET", "/company/tasks", 200, QString::fromUtf8(QJsonDocument(reply).toJson()));
        auto vm = std::make_unique<CompanyTasksModel>(c());
        QVERIFY(await(vm->loadNow()).ok);

        struct Want { const char *title; bool overdue; const char *due; bool done; int status; const char *meta; };
        const QList<Want> wants{
            {"late yesterday", true, "Yesterday", false, TasksModel::Todo, "Board"},
            {"early today", false, "Today", false, TasksModel::Todo, "Board"},
            {"finished last week", false, "Mar 3", true, TasksModel::Done, "Board"},
            {"done status without a time", true, "Mar 8", false, TasksModel::Done, "Board"},
            {"no board", false, "", false, TasksModel::Todo, "a@x.az, Bəxtiyar"},
            {"nothing", false, "", false, TasksModel::Todo, ""},
        };
        QCOMPARE(vm->taskRows().size(), wants.size());
        for (qsizetype i = 0; i < wants.size(); ++i) {
            const CompanyTaskRow &r = vm->taskRows().at(i);
            const Want &w = wants.at(i);
            QCOMPARE(r.title(), QString::fromUtf8(w.title));
            QVERIFY2(r.overdue == w.overdue, w.title);
            QCOMPARE(r.dueText, QString::fromUtf8(w.due));
            QVERIFY2(r.done == w.done, w.title);
            QCOMPARE(r.status, w.status);
            QCOMPARE(r.meta, QString::fromUtf8(w.meta));
        }

        const QList<CompanyTaskPersonRow> &people = vm->peopleRows();
        QCOMPARE(people.size(), 3);
        QCOMPARE(people[0].label, QStringLiteral("Unassigned"));
        QCOMPARE(people[0].email, QString());
        QCOMPARE(people[0].counts, QStringLiteral("Open: 2 · Overdue: 0 · Done: 1"));
        QVERIFY(!people[0].late);
        QCOMPARE(people[1].label, QStringLiteral("Əli"));
        QVERIFY(people[1].late);
        QCOMPARE(people[2].label, QStringLiteral("c@x.az"));

        // A row without an address does nothing; a person chosen in another letter case is
        // selected and sent; chosen again, everyone.
        harness->server().clearRequests();
        await(vm->choosePersonNow(QString()));
        QCOMPARE(harness->requests("GET", "/company/tasks"), 0);
        await(vm->choosePersonNow(QStringLiteral("ali@x.az")));
        QCOMPARE(harness->server().lastRequest().queryValue("assignee"), QStringLiteral("ali@x.az"));
        QVERIFY(vm->peopleRows()[1].selected);
        await(vm->choosePersonNow(QStringLiteral("Ali@X.az")));
        QVERIFY(!harness->server().lastRequest().hasQuery("assignee"));
        QVERIFY(!vm->peopleRows()[1].selected);
        QCOMPARE(vm->assignee(), QString());
    }
};

QTEST_MAIN(TestCompanyTasks)
#include "tst_companytasks.moc"
