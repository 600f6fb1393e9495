// The application's snack bar: every bar closes once, with the reason its owner needs.
#include "core/widgets/states/SnackHost.h"

#include <QSignalSpy>
#include <QTest>

using namespace sovra;

class SnackHostTest : public QObject {
    Q_OBJECT
private slots:
    // Each row names a way to close the bar, picked by the branch below, and the SnackClose reason
    // the onClosed callback must receive; the reason is carried as an int column and turned back
    // into SnackClose when compared.
    void closesOnceWithItsReason_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("reason");
        QTest::newRow("action") << "act" << int(SnackClose::action);
        QTest::newRow("time-out") << "wait" << int(SnackClose::timeout);
        QTest::newRow("swiped away") << "dismiss" << int(SnackClose::dismissed);
        QTest::newRow("another bar") << "replace" << int(SnackClose::replaced);
        QTest::newRow("hidden") << "hide" << int(SnackClose::hidden);
    }
    void closesOnceWithItsReason()
    {
        QFETCH(QString, how);
        QFETCH(int, reason);
        SnackHost host;
        QList<SnackClose> reasons;
        int actions = 0;
        SnackRequest bar;
        bar.text = QStringLiteral("Sending…");
        bar.actionLabel = QStringLiteral("Undo");
        bar.onAction = [&] { ++actions; };
        // A 20 ms duration keeps the "wait" row short, since QTRY_VERIFY polls until the bar's own
        // timer has closed it.
        bar.durationMs = 20;
        bar.onClosed = [&](SnackClose r) { reasons << r; };
        // The serial identifies this particular bar, so hideSerial(serial) further down has to
        // leave any later bar alone.
        const int serial = host.show(bar);
        QVERIFY(host.isOpen());

        if (how == "act")
            host.act();
        else if (how == "wait")
            QTRY_VERIFY(!host.isOpen());
        else if (how == "dismiss")
            host.dismiss();
        else if (how == "replace")
            host.show(SnackRequest{.text = QStringLiteral("Message sent.")});
        else
            host.hide();

        // Exactly one entry whatever the path: a second onClosed call for the same bar would make
        // the list longer.
        QCOMPARE(reasons, QList<SnackClose>{SnackClose(reason)});
        QCOMPARE(actions, how == "act" ? 1 : 0);
        // Nothing reaches a closed bar any more.
        host.hideSerial(serial);
        // Only in the "replace" row is a bar still open, and it is the second one, which the old
        // serial no longer reaches.
        QCOMPARE(host.isOpen(), how == "replace");
        // act is skipped for "replace" because it would act on the second bar; in every other row
        // no bar is open, and act must neither run onAction again nor report another close.
        if (how != "replace")
            host.act();
        QCOMPARE(reasons.size(), 1);
        QCOMPARE(actions, how == "act" ? 1 : 0);
    }

    // A persistent bar ignores its durationMs: after 60 ms, six times the 10 ms duration, it is
    // still open.
    void persistentBarStays()
    {
        SnackHost host;
        SnackRequest bar;
        bar.text = QStringLiteral("Not sent");
        bar.persistent = true;
        bar.durationMs = 10;
        host.show(bar);
        QTest::qWait(60);
        QVERIFY(host.isOpen());
    }

    // onAction opens a new bar from inside act; the first bar still closes exactly once, and the
    // bar shown during the action is the one left open.
    void actionMayShowTheNextBar()
    {
        SnackHost host;
        SnackRequest bar;
        bar.text = QStringLiteral("Sent");
        bar.actionLabel = QStringLiteral("Open");
        bar.onAction = [&] { host.show(SnackRequest{.text = QStringLiteral("Opened")}); };
        QSignalSpy closed(&host, &SnackHost::closed);
        host.show(bar);
        host.act();
        QCOMPARE(closed.size(), 1);
        QVERIFY(host.isOpen());
        QCOMPARE(host.text(), QStringLiteral("Opened"));
    }

    void closedBarLetsGoOfItsContent()
    {
        // Content may point at an object that goes with the bar's owner; the fading bar
        // shows its text instead.
        SnackHost host;
        auto owner = std::make_unique<QObject>();
        SnackRequest bar;
        bar.text = QStringLiteral("Sending…");
        bar.persistent = true;
        bar.content = QUrl(QStringLiteral("qrc:/Countdown.qml"));
        bar.contentData = QVariant::fromValue(owner.get());
        host.show(bar);
        QCOMPARE(host.content(), bar.content);
        host.hide();
        // The owner is destroyed only after hide, so any content the host still held would refer
        // to a deleted object.
        owner.reset();
        QVERIFY(host.content().isEmpty());
        QVERIFY(!host.contentData().isValid());
        QCOMPARE(host.text(), QStringLiteral("Sending…"));
    }
};

QTEST_GUILESS_MAIN(SnackHostTest)
#include "tst_snack_host.moc"
