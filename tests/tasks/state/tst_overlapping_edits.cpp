// Two single-field edits of one task overlap against the stand-in: each answer waits under
// its own key, so that the later edit can be answered or refused before or after the earlier
// one. A refused edit takes its field back only while it is the field's last edit waiting.
#include "TasksFixture.h"

using namespace taskstest;
using sovra::testing::failureOf;

namespace {

const TasksView kBoard = TasksView::board(1); // the demo company's board of 40 tasks

} // namespace

class OverlappingEditsTest : public QObject {
    Q_OBJECT
private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::English)); }

    // Two edits of one field overlap: the earlier edit's answer waits while the later edit is
    // shown and then answered or refused, before or after the earlier one's outcome. While
    // the later edit waits its value is shown; at the end every list shows what the service
    // holds, which a reload of the board confirms.
    void overlappingEditsOfOneField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("earlierRefused");
        QTest::addColumn<bool>("laterRefused");
        QTest::addColumn<bool>("laterFirst"); // the later edit's outcome lands first
        for (const bool earlierRefused : {true, false})
            for (const bool laterRefused : {false, true})
                for (const bool laterFirst : {true, false})
                    QTest::addRow("priority: earlier %s, later %s %s", earlierRefused ? "refused" : "accepted",
                                  laterRefused ? "refused" : "accepted", laterFirst ? "first" : "after it")
                        << QStringLiteral("priority") << earlierRefused << laterRefused << laterFirst;
        for (const char *field : {"status", "due", "start", "group", "assignees"}) {
            QTest::addRow("%s: earlier refused after the later's answer", field) << QString::fromLatin1(field) << true << false << true;
            QTest::addRow("%s: earlier refused while the later waits, later refused", field)
                << QString::fromLatin1(field) << true << true << false;
        }
    }
    void overlappingEditsOfOneField()
    {
        QFETCH(QString, field);
        QFETCH(bool, earlierRefused);
        QFETCH(bool, laterRefused);
        QFETCH(bool, laterFirst);
        Fixture f;
        f.start();
        QVERIFY(f.boardsLoaded());
        await(f.tasks()->load(kBoard));
        const NewTask fields = filledTask(QStringLiteral("Overlapping"));
        const TodoItem task = await(f.tasks()->add(fields));
        QCOMPARE(copiesAlike(f.state(), *f.tasks()->itemById(task.id())), 2); // the board and My work

        const QList<QList<TaskAssignee>> people = {{TaskAssignee(kNurlan, QStringLiteral("Nurlan"))},
                                                   {TaskAssignee(kNurlan, QStringLiteral("Nurlan")),
                                                    TaskAssignee(kAysel, QStringLiteral("Aysel"))}};
        // The edit of the field to its first (1) or second (2) new value.
        const auto edit = [&](int step) -> QCoro::Task<void> {
            auto c = f.tasks();
            const TodoItem live = *c->itemById(task.id());
            const bool first = step == 1;
            if (field == u"status")
                return c->setStatus(live, first ? TaskStatus::stuck : TaskStatus::todo);
            if (field == u"priority")
                return c->setPriority(live, first ? TaskPriority::urgent : TaskPriority::low);
            if (field == u"due")
                return c->setDue(live, utc(first ? "2027-03-04T08:00:00Z" : "2027-05-06T08:00:00Z"));
            if (field == u"start")
                return c->setStart(live, utc(first ? "2026-04-01T08:00:00Z" : "2026-04-15T08:00:00Z"));
            if (field == u"group")
                return c->moveToGroup(live, first ? 12 : 14);
            return c->setAssignees(live, people[first ? 0 : 1]);
        };
        const auto valueOf = [&](const TodoItem &t) -> QString {
            const auto when = [](const std::optional<QDateTime> &d) { return d ? d->toUTC().toString(Qt::ISODate) : QString(); };
            if (field == u"status")
                return wireName(t.status());
            if (field == u"priority")
                return t.priority() ? wireName(*t.priority()) : QString();
            if (field == u"due")
                return when(t.dueAt());
            if (field == u"start")
                return when(t.startAt());
            if (field == u"group")
                return QString::number(t.groupId().value_or(0));
            QStringList emails;
            for (const TaskAssignee &a : t.assignees())
                emails << a.email().toLower();
            emails.sort();
            return emails.join(u',');
        };
        const auto shown = [&] { return valueOf(*f.tasks()->itemById(task.id())); };

        // Every answer to a PATCH of the task waits under its own key, "edit-1", "edit-2".
        const QString path = QStringLiteral("/todos/%1").arg(task.id());
        int patches = 0;
        f.server.setReplyHook([&patches, path](const ReceivedRequest &r, ScriptedReply &reply) {
            if (r.path.startsWith(QLatin1String("/_release/"))) {
                reply = ScriptedReply{};
                reply.release = {QStringLiteral("edit-") + r.path.section(u'/', -1)};
            } else if (r.method == "PATCH" && r.path.endsWith(path)) {
                reply.hold = QStringLiteral("edit-%1").arg(++patches);
            }
        });
        const auto release = [&](int n) {
            QNetworkReply *reply = f.nam.get(QNetworkRequest(f.server.baseUrl().resolved(QUrl(QStringLiteral("/_release/%1").arg(n)))));
            QVERIFY(QTest::qWaitFor([reply] { return reply->isFinished(); }, 5000));
            reply->deleteLater();
        };
        const auto settle = [](QCoro::Task<void> t, bool refused) {
            if (refused)
                QCOMPARE(failureOf(std::move(t)).status(), std::optional<int>(500));
            else
                await(std::move(t));
        };

        const QString v0 = shown();
        if (earlierRefused)
            f.fail(QStringLiteral("edit"));
        QCoro::Task<void> earlier = edit(1);
        QVERIFY(f.received("PATCH", path));
        const QString v1 = shown();
        if (laterRefused)
            f.fail(QStringLiteral("edit"));
        QCoro::Task<void> later = edit(2);
        QVERIFY(f.received("PATCH", path, 2));
        const QString v2 = shown();
        QVERIFY(v0 != v1 && v1 != v2 && v0 != v2);

        if (laterFirst) {
            release(2);
            settle(std::move(later), laterRefused);
            QCOMPARE(shown(), laterRefused ? v1 : v2); // the earlier edit still waits
            release(1);
            settle(std::move(earlier), earlierRefused);
        } else {
            release(1);
            settle(std::move(earlier), earlierRefused);
            QCOMPARE(shown(), v2); // the later edit still waits
            release(2);
            settle(std::move(later), laterRefused);
        }
        const QString expected = !laterRefused ? v2 : !earlierRefused ? v1 : v0;
        QCOMPARE(shown(), expected);
        QCOMPARE(copiesAlike(f.state(), *f.tasks()->itemById(task.id())), 2);
        f.server.setReplyHook({});
        await(f.tasks()->load(kBoard));
        QCOMPARE(valueOf(f.list(kBoard).at(f.ids(kBoard).indexOf(task.id()))), expected);
    }
};

QTEST_MAIN(OverlappingEditsTest)
#include "tst_overlapping_edits.moc"
