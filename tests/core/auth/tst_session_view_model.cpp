// What views see of the session, on a container of its own over the stand-in: the
// accounts list model changes row by row, and an action resolves to how it ended.
#include "AuthFixture.h"
#include "QmlTaskResult.h"

#include "core/auth/SessionViewModel.h"
#include "core/storage/MailboxAddress.h"

#include <QJSEngine>
#include <QSignalSpy>

using namespace sovra;
using namespace authtest;

namespace {

/// What a QmlTask resolves to, waited for the way a view does.
ActionResult resultOf(QCoro::QmlTask task)
{
    return sovra::testing::qmlTaskResult(std::move(task));
}

/// Every row operation the model announced, in order, as short texts.
struct RowLog {
    QStringList ops;
    QList<QMetaObject::Connection> connections;
    explicit RowLog(QAbstractItemModel *m)
    {
        connections << QObject::connect(m, &QAbstractItemModel::rowsInserted, [this](const QModelIndex &, int a, int b) {
            ops << QStringLiteral("insert %1-%2").arg(a).arg(b);
        });
        connections << QObject::connect(m, &QAbstractItemModel::rowsRemoved, [this](const QModelIndex &, int a, int b) {
            ops << QStringLiteral("remove %1-%2").arg(a).arg(b);
        });
        connections << QObject::connect(m, &QAbstractItemModel::rowsMoved,
                                        [this](const QModelIndex &, int a, int b, const QModelIndex &, int to) {
                                            ops << QStringLiteral("move %1-%2 to %3").arg(a).arg(b).arg(to);
                                        });
        connections << QObject::connect(m, &QAbstractItemModel::dataChanged,
                                        [this](const QModelIndex &a, const QModelIndex &b) {
                                            ops << QStringLiteral("change %1-%2").arg(a.row()).arg(b.row());
                                        });
        connections << QObject::connect(m, &QAbstractItemModel::modelReset, [this] { ops << QStringLiteral("reset"); });
    }
    ~RowLog()
    {
        for (const auto &c : connections)
            QObject::disconnect(c);
    }
    QStringList take() { return std::exchange(ops, {}); }
};

} // namespace

class TestSessionViewModel : public QObject {
    Q_OBJECT
private slots:
    void accountsFollowTheSessionRowByRow()
    {
        Fixture f;
        SessionViewModel vm(f.app->c);
        KeyedListModelBase *rows = vm.accounts();
        RowLog log(rows);
        QCOMPARE(vm.stage(), SessionViewModel::LoggedOut);
        QCOMPARE(rows->count(), 0);

        QVERIFY(resultOf(vm.signIn(kNurlan, kPassword)).ok);
        QCOMPARE(log.take(), QStringList{QStringLiteral("insert 0-0")});
        QVERIFY(resultOf(vm.signIn(QStringLiteral("  ") + kAysel, kPassword)).ok); // typed with blanks
        QCOMPARE(log.take(), QStringList{QStringLiteral("insert 1-1")});
        QCOMPARE(vm.activeEmail(), kAysel);
        QCOMPARE(vm.stage(), SessionViewModel::LoggedIn);
        // Rows are found by the one same-mailbox key, in any letter case.
        QCOMPARE(rows->indexOf(mailboxKey(kAysel.toUpper())), 1);
        QCOMPARE(rows->data(rows->index(1), KeyedListModelBase::KeyRole).toString(), mailboxKey(kAysel));

        // A switch changes the active mailbox, not the list.
        QVERIFY(resultOf(vm.switchAccount(kNurlan)).ok);
        QCOMPARE(vm.activeEmail(), kNurlan);
        QVERIFY(log.take().isEmpty());

        // A new display name changes its one row.
        AccountInfo::Fields p;
        p.email = kAysel;
        p.name = QStringLiteral("Aysel Q.");
        await(f.app->auth()->syncAccountName(AccountInfo(std::move(p))));
        QCOMPARE(log.take(), QStringList{QStringLiteral("change 1-1")});
        QCOMPARE(rows->get(1).value<StoredAccount>().label(), QStringLiteral("Aysel Q."));

        // Removing the other mailbox removes its row; signing out of the last empties the list.
        await(f.app->auth()->removeAccount(kAysel));
        QCOMPARE(log.take(), QStringList{QStringLiteral("remove 1-1")});
        QVERIFY(resultOf(vm.signOut()).ok);
        QCOMPARE(log.take(), QStringList{QStringLiteral("remove 0-0")});
        QCOMPARE(vm.stage(), SessionViewModel::LoggedOut);
        QVERIFY(!vm.hasActiveMailbox());
    }

    void actionsReportHowTheyEnded()
    {
        Fixture f;
        SessionViewModel vm(f.app->c);
        QSignalSpy changed(&vm, &SessionViewModel::progressChanged);

        const ActionResult refused = resultOf(vm.signIn(kNurlan, QStringLiteral("wrong")));
        QVERIFY(!refused.ok);
        QVERIFY(refused.error);
        QCOMPARE(refused.error->kind(), ApiErrorKind::validation); // the service refuses a wrong password as invalid input
        // The screen shows the same failure from the state.
        QVERIFY(vm.hasError());
        QCOMPARE(vm.error().value<ApiError>(), *refused.error);
        QVERIFY(changed.count() > 0);
        vm.dismissError();
        QVERIFY(!vm.hasError());

        const ActionResult hosting = resultOf(vm.signInCompany(kNurlan, QStringLiteral("corvana-demo-1")));
        QVERIFY(hosting.ok);
        QVERIFY(vm.hasCompany());
        QVERIFY(!vm.hasActiveMailbox());
        QCOMPARE(vm.stage(), SessionViewModel::LoggedIn);
    }

    void restoreFailureAndRetry()
    {
        Fixture f;
        f.app->signIn(kNurlan);
        f.keychain->failWith = StoreError::Kind::timeout;
        f.restart();
        SessionViewModel vm(f.app->c);
        QVERIFY(vm.restoreFailed());
        QCOMPARE(vm.restoreError().value<ApiError>().kind(), ApiErrorKind::timeout);
        QCOMPARE(vm.stage(), SessionViewModel::LoggedOut);
        QCOMPARE(vm.accounts()->count(), 0);

        // While the store still fails, the retry says so.
        const ActionResult again = resultOf(vm.retryRestore());
        QVERIFY(!again.ok);
        QCOMPARE(again.error->kind(), ApiErrorKind::timeout);

        // A sign-in meanwhile is refused with the same failure.
        f.keychain->failWith.reset();
        const ActionResult refused = resultOf(vm.signIn(kAysel, kPassword));
        QVERIFY(!refused.ok);
        QCOMPARE(*refused.error, vm.restoreError().value<ApiError>());

        const ActionResult ok = resultOf(vm.retryRestore());
        QVERIFY(ok.ok);
        QVERIFY(!vm.restoreFailed());
        QVERIFY(!vm.restoreError().isValid());
        QCOMPARE(vm.activeEmail(), kNurlan);
        QCOMPARE(vm.accounts()->count(), 1);
    }

    void signalsTellOnlyTheGroupThatChanged()
    {
        Fixture f;
        SessionViewModel vm(f.app->c);
        QSignalSpy stage(&vm, &SessionViewModel::stageChanged);
        QSignalSpy progress(&vm, &SessionViewModel::progressChanged);
        QSignalSpy identity(&vm, &SessionViewModel::identityChanged);
        QSignalSpy challenge(&vm, &SessionViewModel::challengeChanged);

        // A refused sign-in: busy and the failure change, nothing else.
        QVERIFY(!resultOf(vm.signIn(kNurlan, QStringLiteral("wrong"))).ok);
        QVERIFY(progress.count() > 0);
        QCOMPARE(stage.count(), 0);
        QCOMPARE(identity.count(), 0);
        QCOMPARE(challenge.count(), 0);

        // A two-step challenge changes the stage and the challenge, not who is signed in.
        progress.clear();
        QVERIFY(resultOf(vm.signIn(kLeyla, kPassword)).ok);
        QCOMPARE(vm.stage(), SessionViewModel::TwoFactor);
        QVERIFY(stage.count() > 0);
        QVERIFY(challenge.count() > 0);
        QCOMPARE(identity.count(), 0);

        // Signing in changes who is signed in; the stage and the mailbox are told together.
        stage.clear();
        vm.cancelTwoStep();
        QVERIFY(resultOf(vm.signIn(kNurlan, kPassword)).ok);
        QCOMPARE(vm.stage(), SessionViewModel::LoggedIn);
        QVERIFY(vm.hasActiveMailbox());
        QVERIFY(identity.count() > 0);
        QVERIFY(stage.count() > 0);
    }
};

QTEST_GUILESS_MAIN(TestSessionViewModel)
#include "tst_session_view_model.moc"
