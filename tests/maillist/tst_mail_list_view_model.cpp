// The mail list's view model over a real mailbox controller, the stand-in and a cache
// file: a further page, a flag the server check patches and a swipe reach the rows as one
// insert, one change and one removal; Undo sends exactly one move back; a refused bulk
// action is no success and brings the rows back; drafts carry their schedule.
#include "../mail/MailFixture.h"
#include "ModelSpy.h"

#include "features/mail/MailListViewModel.h"

using namespace mailtest;
using namespace Qt::StringLiterals;

namespace {

bool isMove(const ReceivedRequest &r) { return r.method == "POST" && r.path.endsWith(u"/messages/move"_s); }

/// A row after the first that does not start a day: taking it out moves no label.
int quietRow(const MailListModel &model)
{
    for (int i = 1; i + 1 < model.count(); ++i) {
        if (model.rows()[i].dayLabel.isEmpty() && model.rows()[i + 1].dayLabel.isEmpty())
            return i;
    }
    return -1;
}

} // namespace

class TstMailListViewModel : public QObject {
    Q_OBJECT

    static bool shown(MailListViewModel &vm, int rows)
    {
        return QTest::qWaitFor([&] { return !vm.loading() && !vm.loadingMore() && vm.count() == rows; }, 5000);
    }

private slots:
    void pageCheckAndSwipeAreRowChanges()
    {
        Fixture f;
        f.checkPeriodMs = 250;
        f.start();
        MailListViewModel vm(f.app->c, u"inbox"_s);
        QVERIFY(shown(vm, MailboxController::pageSize));
        QVERIFY(vm.hasMore());
        QCOMPARE(vm.view(), u"list"_s);
        ModelSpy spy(vm.model());

        vm.loadMore();
        QVERIFY(shown(vm, 2 * MailboxController::pageSize));
        QCOMPARE(spy.take(), QStringList{u"insert 40-79"_s});

        // Read elsewhere: the server check patches one row.
        const qint64 uid = vm.model()->rows()[5].uid();
        standin::MailMessage *m = f.server.state().message(f.mailbox(), int(uid));
        QVERIFY(m);
        m->unread = !m->unread;
        QVERIFY(QTest::qWaitFor([&] { return !spy.log.isEmpty(); }, 5000));
        QTest::qWait(300);
        QCOMPARE(spy.take(), QStringList{u"change 5-5"_s});
        QCOMPARE(vm.model()->rows()[5].message.isUnread(), m->unread);

        const int row = quietRow(*vm.model());
        QVERIFY(row > 0);
        const qint64 swiped = vm.model()->rows()[row].uid();
        const ActionResult r = await(vm.moveOneTask(swiped, u"archive"_s));
        QVERIFY(r.ok);
        QCOMPARE(spy.take(), QStringList{u"remove %1-%1"_s.arg(row)});
        QCOMPARE(vm.model()->indexOf(QString::number(swiped)), -1);
    }

    void undoSendsOneMoveBack()
    {
        Fixture f;
        f.start();
        MailListViewModel vm(f.app->c, u"inbox"_s);
        QVERIFY(shown(vm, MailboxController::pageSize));
        const qint64 uid = vm.model()->rows()[2].uid();
        QVERIFY(await(vm.moveOneTask(uid, u"trash"_s)).ok);
        QCOMPARE(vm.count(), MailboxController::pageSize - 1);

        f.server.clearRequests();
        QVERIFY(await(vm.undoMoveTask(uid, u"trash"_s)).ok);
        const QList<ReceivedRequest> moves = f.requests(isMove);
        QCOMPARE(moves.size(), 1);
        QCOMPARE(moves.first().json().value(u"folder"_s).toString(), u"trash"_s);
        QCOMPARE(moves.first().json().value(u"target"_s).toString(), u"inbox"_s);
        QCOMPARE(moves.first().json().value(u"uids"_s).toArray().first().toInteger(), uid);
        QCOMPARE(vm.model()->indexOf(QString::number(uid)), 2);
        // The row was taken for this one undo.
        QVERIFY(!await(vm.undoMoveTask(uid, u"trash"_s)).ok);
        QCOMPARE(f.requests(isMove).size(), 1);
    }

    void refusedActionsAreNoSuccess()
    {
        Fixture f;
        f.start();
        MailListViewModel vm(f.app->c, u"inbox"_s);
        QVERIFY(shown(vm, MailboxController::pageSize));
        f.server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (r.method == "POST" && (r.path.endsWith(u"/messages/bulk"_s) || isMove(r))) {
                reply.status = 500;
                setBody(reply, QJsonObject{{u"message"_s, u"The archive is full."_s}});
            }
        });
        const qint64 a = vm.model()->rows()[1].uid();
        const qint64 b = vm.model()->rows()[4].uid();
        vm.toggleSelect(a);
        vm.toggleSelect(b);
        QCOMPARE(vm.selectedCount(), 2);

        ActionResult r = await(vm.archiveSelectedTask());
        QVERIFY(!r.ok);
        QCOMPARE(r.error->message(), u"The archive is full."_s);
        QCOMPARE(vm.count(), MailboxController::pageSize);
        QCOMPARE(vm.model()->indexOf(QString::number(a)), 1);
        QCOMPARE(vm.model()->indexOf(QString::number(b)), 4);
        QVERIFY(vm.hasError());
        QCOMPARE(vm.view(), u"list"_s); // the banner over the rows

        vm.toggleSelect(a);
        QVERIFY(!await(vm.moveSelectedTask(u"trash"_s)).ok);
        QVERIFY(!await(vm.moveOneTask(b, u"archive"_s)).ok);
        QCOMPARE(vm.count(), MailboxController::pageSize);
    }

    void draftsCarryTheirSchedule()
    {
        Fixture f;
        f.start();
        auto scheduledAsked = [&] {
            return f.requests([](const ReceivedRequest &r) { return r.path.endsWith(u"/scheduled"_s); }).size();
        };
        // Other folders never ask for the scheduled list.
        MailListViewModel trash(f.app->c, u"Trash"_s);
        QVERIFY(trash.isTrash() && !trash.isDrafts() && !trash.isOutgoing());
        QVERIFY(shown(trash, 20));
        QCOMPARE(scheduledAsked(), 0);

        MailListViewModel vm(f.app->c, u"drafts"_s);
        QVERIFY(vm.isDrafts() && vm.isOutgoing() && !vm.isTrash());
        QVERIFY(QTest::qWaitFor([&] {
            int scheduled = 0;
            for (const MailListRow &row : vm.model()->rows())
                scheduled += row.scheduled ? 1 : 0;
            return scheduled == 5; // the demo's open schedules; the cancelled one has no chip
        }, 5000));
        QCOMPARE(scheduledAsked(), 1);
    }
};

QTEST_MAIN(TstMailListViewModel)
#include "tst_mail_list_view_model.moc"
