// The mail list's view model over a real mailbox controller, the stand-in and a cache
// file: cached rows stand in without paging until the first page; a further page, a flag
// the server check patches and a swipe reach the rows as one insert, one change and one
// removal; Undo sends exactly one move back; a refused bulk action is no success and
// brings the rows back; drafts carry their schedule; the marks are signalled by group; a
// row opens as a message reference keyed by its list; a refresh runs once at a time; an
// answer that comes after the view model went away reaches no one.
#include "MailFixture.h"
#include "ModelSpy.h"

#include "features/mail/MailListViewModel.h"

#include <QSignalSpy>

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
        QCOMPARE(vm.view(), MailListViewModel::List);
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
        const ActionResult r = await(vm.moveOneTask(swiped, MailMove::Archive));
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
        QVERIFY(await(vm.moveOneTask(uid, MailMove::Trash)).ok);
        QCOMPARE(vm.count(), MailboxController::pageSize - 1);

        f.server.clearRequests();
        QSignalSpy bulk(&vm, &MailListViewModel::bulkMoved);
        QVERIFY(await(vm.undoMoveTask(uid, MailMove::Trash)).ok);
        QCOMPARE(bulk.size(), 0);
        const QList<ReceivedRequest> moves = f.requests(isMove);
        QCOMPARE(moves.size(), 1);
        QCOMPARE(moves.first().json().value(u"folder"_s).toString(), u"trash"_s);
        QCOMPARE(moves.first().json().value(u"target"_s).toString(), u"inbox"_s);
        QCOMPARE(moves.first().json().value(u"uids"_s).toArray().first().toInteger(), uid);
        QCOMPARE(vm.model()->indexOf(QString::number(uid)), 2);
        // The row was taken for this one undo.
        QVERIFY(!await(vm.undoMoveTask(uid, MailMove::Trash)).ok);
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
        QCOMPARE(vm.view(), MailListViewModel::List); // the banner over the rows

        vm.toggleSelect(a);
        QVERIFY(!await(vm.moveSelectedTask(MailMove::Trash)).ok);
        QVERIFY(!await(vm.moveOneTask(b, MailMove::Archive)).ok);
        QCOMPARE(vm.count(), MailboxController::pageSize);
    }

    // Each group of marks is signalled only when one of its marks changed: a selection
    // toggled re-evaluates the bulk bar, not the load state's bindings.
    void marksAreSignalledByGroup()
    {
        Fixture f;
        f.start();
        MailListViewModel vm(f.app->c, u"inbox"_s);
        QVERIFY(shown(vm, MailboxController::pageSize));
        QSignalSpy load(&vm, &MailListViewModel::loadStateChanged);
        QSignalSpy error(&vm, &MailListViewModel::errorChanged);
        QSignalSpy filter(&vm, &MailListViewModel::filterChanged);
        QSignalSpy selection(&vm, &MailListViewModel::selectionChanged);
        auto counts = [&] { return QList<qsizetype>{load.size(), error.size(), filter.size(), selection.size()}; };

        vm.toggleSelect(vm.model()->rows()[3].uid());
        QCOMPARE(counts(), (QList<qsizetype>{0, 0, 0, 1}));
        QVERIFY(vm.selecting());
        vm.clearSelection();
        QCOMPARE(counts(), (QList<qsizetype>{0, 0, 0, 2}));

        vm.setFilter(MailFilter::Starred);
        QVERIFY(QTest::qWaitFor([&] { return vm.filtered() && !vm.loading(); }, 5000));
        QCOMPARE(filter.size(), 1);
        QVERIFY(load.size() >= 1); // the first page of the filter loads
        QCOMPARE(error.size(), 0);
        QCOMPARE(selection.size(), 2);
        QCOMPARE(vm.view(), MailListViewModel::List);
    }

    // Cached rows carry no paging: no further page until the service's first page replaces them.
    void cachedRowsUntilTheFirstPage()
    {
        Fixture f;
        QList<QJsonObject> cached;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < 79; ++i)
            cached << row(100000 - i, now.addSecs(-3600 * (i + 1)));
        QVERIFY(await(f.store->putMessages(kNurlan, u"inbox"_s, cached)));
        f.server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (isList(r))
                reply.delayMs = 600;
        });
        f.start();
        MailListViewModel vm(f.app->c, u"inbox"_s);
        QVERIFY(QTest::qWaitFor([&] { return vm.fromCache(); }, 3000));
        QCOMPARE(vm.count(), 79);
        QVERIFY(!vm.loading() && !vm.hasMore());
        QSignalSpy load(&vm, &MailListViewModel::loadStateChanged);

        QVERIFY(QTest::qWaitFor([&] { return !vm.fromCache(); }, 5000));
        QVERIFY(load.size() >= 1);
        QCOMPARE(vm.count(), MailboxController::pageSize);
        QVERIFY(vm.hasMore());
    }

    // A tap opens the row's message with this list's key; a hold, or any tap while rows
    // are selected, toggles the row instead.
    void activatingARow()
    {
        Fixture f;
        f.start();
        MailListViewModel vm(f.app->c, u"inbox"_s);
        QVERIFY(shown(vm, MailboxController::pageSize));
        QSignalSpy opened(&vm, &MailListViewModel::opened);
        const MessageSummary second = vm.model()->rows()[1].message;

        vm.activate(1, MailListViewModel::Open);
        QCOMPARE(opened.size(), 1);
        const auto ref = opened.takeFirst().first().value<MessageRef>();
        QCOMPARE(ref, (MessageRef{second.uid(), second.folderId(), u"inbox"_s}));
        QVERIFY(ref.valid());

        vm.activate(1, MailListViewModel::Select);
        QCOMPARE(vm.selectedCount(), 1);
        vm.activate(2, MailListViewModel::Open);
        QCOMPARE(vm.selectedCount(), 2);
        vm.activate(1, MailListViewModel::Open);
        QCOMPARE(vm.selectedCount(), 1);
        vm.activate(-1, MailListViewModel::Open);
        vm.activate(vm.count(), MailListViewModel::Select);
        QCOMPARE(vm.selectedCount(), 1);
        QCOMPARE(opened.size(), 0);
    }

    // Pulling again while a refresh waits asks for nothing more; `refreshing` spans the wait.
    void refreshRunsOnceAtATime()
    {
        Fixture f;
        f.start();
        MailListViewModel vm(f.app->c, u"inbox"_s);
        QVERIFY(shown(vm, MailboxController::pageSize));
        f.server.clearRequests();
        vm.refreshShown();
        QVERIFY(vm.refreshing());
        vm.refreshShown();
        QVERIFY(QTest::qWaitFor([&] { return !vm.refreshing(); }, 5000));
        QCOMPARE(f.requests(isList).size(), 1);
    }

    // The view model goes while its move is on the way: the move still ends, its answer
    // signals nothing and touches nothing of the view model.
    void aLateAnswerReachesNoOne()
    {
        Fixture f;
        f.start();
        auto vm = std::make_unique<MailListViewModel>(f.app->c, u"inbox"_s);
        QVERIFY(shown(*vm, MailboxController::pageSize));
        const qint64 uid = vm->model()->rows()[2].uid();
        int signalled = 0;
        QObject::connect(vm.get(), &MailListViewModel::moved, [&] { ++signalled; });
        QObject::connect(vm.get(), &MailListViewModel::moveRefused, [&] { ++signalled; });
        QCoro::Task<ActionResult> move = vm->moveOneTask(uid, MailMove::Archive);
        vm.reset();
        QVERIFY(await(std::move(move)).ok);
        QCOMPARE(signalled, 0);
        QCOMPARE(f.requests(isMove).size(), 1);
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
