// The record button's gesture as a table: a script of pointer events against an owner
// that behaves as the chat thread does (a lock locks the recording, a finish or a cancel
// ends it), and the operations the button asked for.
#include "features/chat/RecordGesture.h"

#include <QSignalSpy>
#include <QTest>

using namespace sovra;

namespace {

/// Plays "d1 0,0; m1 -20,-90; u1 -20,-90" (down, move, up, x lost; pointer id; position;
/// "u1! …" is an up outside the button) and returns the operations, with the drags'
/// offsets: "start drag(-20,-40) lock".
QString play(const QString &script, bool hasText, bool locked)
{
    // A fresh gesture for each row, so no followed pointer or lock carries over; hasText and
    // locked set its starting mode before the first event.
    RecordGesture g;
    g.setHasText(hasText);
    g.setLocked(locked);
    QStringList out;
    // Each signal appends its operation's name to out in the order emitted, and that joined list
    // is what a row compares.
    QObject::connect(&g, &RecordGesture::send, [&] { out << QStringLiteral("send"); });
    QObject::connect(&g, &RecordGesture::start, [&] { out << QStringLiteral("start"); });
    // The lock, cancel and finish handlers feed the locked state back into the gesture, as the
    // thread does, so later steps of the same script see the lock; the "lock, then a tap" row
    // depends on it.
    QObject::connect(&g, &RecordGesture::lock, [&] {
        out << QStringLiteral("lock");
        g.setLocked(true);
    });
    QObject::connect(&g, &RecordGesture::cancel, [&] {
        out << QStringLiteral("cancel");
        g.setLocked(false);
    });
    QObject::connect(&g, &RecordGesture::finish, [&] {
        out << QStringLiteral("finish");
        g.setLocked(false);
    });
    // dragged carries the offset from the press point, not the position; a double printed by arg
    // without a format prints whole values bare, so an offset of -20,-40 reads drag(-20,-40).
    QObject::connect(&g, &RecordGesture::dragged, [&](QPointF d) {
        out << QStringLiteral("drag(%1,%2)").arg(d.x()).arg(d.y());
    });
    // Steps split on ';' with empty pieces dropped, then each is trimmed and split on one space
    // into the kind-and-id token and an optional "x,y".
    for (const QString &raw : script.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList parts = raw.trimmed().split(QLatin1Char(' '));
        // The first character picks the event and a trailing '!' marks an up outside the button;
        // the id is the rest with '!' removed, so "u1!" gives kind u, id 1, outside true.
        const QChar kind = parts[0][0];
        const bool outside = parts[0].endsWith(QLatin1Char('!'));
        const int id = parts[0].mid(1).remove(QLatin1Char('!')).toInt();
        QPointF pos;
        // A step without a position, such as "x1", leaves pos at (0,0).
        if (parts.size() > 1) {
            const QStringList xy = parts[1].split(QLatin1Char(','));
            pos = QPointF(xy[0].toDouble(), xy[1].toDouble());
        }
        // Any kind other than d, m or u plays as lost.
        if (kind == QLatin1Char('d'))
            g.down(id, pos);
        else if (kind == QLatin1Char('m'))
            g.move(id, pos);
        else if (kind == QLatin1Char('u'))
            g.up(id, pos, !outside);
        else
            g.lost(id);
    }
    // No operation at all gives the empty string that the silent rows expect.
    return out.join(QLatin1Char(' '));
}

} // namespace

class TestRecordGesture : public QObject {
    Q_OBJECT
private slots:
    void events_data()
    {
        QTest::addColumn<bool>("hasText");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("expected");

        // Origin at (100, 200) so that offsets and positions differ.
        QTest::newRow("press and release") << false << false << "d1 100,200; u1 100,200" << "start finish";
        // The first move is offset (+30,+20) and reports drag(0,0), so rightward and downward
        // offsets clamp to zero; the second reports (-60,-50).
        QTest::newRow("drag clamped, then release sends")
            << false << false << "d1 100,200; m1 130,220; m1 40,150; u1 40,150"
            << "start drag(0,0) drag(-60,-50) finish";
        // Offset (-10,-81) passes 80 up and locks with no drag reported for it; the later move and
        // the release emit nothing.
        QTest::newRow("slide up past 80 locks; the release does not send")
            << false << false << "d1 100,200; m1 90,150; m1 90,119; m1 90,100; u1 90,100"
            << "start drag(-10,-50) lock";
        // An offset of exactly -80 stays a drag: the lock needs more than 80.
        QTest::newRow("exactly 80 up is not yet a lock")
            << false << false << "d1 100,200; m1 100,120; u1 100,120" << "start drag(0,-80) finish";
        // Locked from the start, the press starts nothing; the release at offset (10,15), about 18
        // px away, finishes.
        QTest::newRow("locked: a tap within 24 px sends")
            << false << true << "d1 100,200; m1 110,210; u1 110,215" << "finish";
        // Offset (24,0) is exactly 24, so a tap must land strictly within 24 px.
        QTest::newRow("locked: up 24 px away does nothing")
            << false << true << "d1 100,200; u1 124,200" << "";
        QTest::newRow("locked: moves are ignored, a far release does nothing")
            << false << true << "d1 100,200; m1 -100,100; u1 -100,100" << "";
        // After pointer 1 locks, pointer 2 presses at (50,50) and releases 14 px away at (60,60),
        // which finishes.
        QTest::newRow("lock, then a tap on the locked button sends")
            << false << false << "d1 100,200; m1 100,110; u1 100,110; d2 50,50; u2 60,60"
            << "start lock finish";
        // Offset -110 is still reported; at -111 it cancels at once, and later moves and the
        // release add nothing.
        QTest::newRow("slide left past 110 drops at once; the release does nothing more")
            << false << false << "d1 100,200; m1 -10,200; m1 -11,200; m1 -50,200; u1 -50,200"
            << "start drag(-110,0) cancel";
        // Offsets (-56,-100) and (-55,-100) report with the vertical part clamped to -80 and do
        // not lock; at (-54,-100) it locks.
        QTest::newRow("up-left diagonal 55 or more to the left does not lock; back within it does")
            << false << false << "d1 100,200; m1 44,100; m1 45,100; m1 46,100; u1 46,100"
            << "start drag(-56,-80) drag(-55,-80) lock";
        // At (-111,-100) the leftward cancel wins over the upward lock, and no drag is reported
        // first.
        QTest::newRow("up-left beyond 110 left drops instead of locking")
            << false << false << "d1 100,200; m1 -11,100; u1 -11,100" << "start cancel";
        // Only the first pointer down is followed; pointer 2's press, move and release emit
        // nothing.
        QTest::newRow("a second pointer is ignored")
            << false << false << "d1 100,200; d2 300,300; m2 0,0; u2 0,0; m1 90,190; u1 90,190"
            << "start drag(-10,-10) finish";
        QTest::newRow("a pointer taken away drops the recording")
            << false << false << "d1 100,200; m1 90,190; x1" << "start drag(-10,-10) cancel";
        // Offset (0,-100) locks on the move, and the later loss emits nothing.
        QTest::newRow("a pointer taken away after the lock leaves it recording")
            << false << false << "d1 100,200; m1 100,100; x1" << "start lock";
        QTest::newRow("another pointer lost changes nothing")
            << false << false << "d1 100,200; x2; u1 100,200" << "start finish";
        // With text it is a send button: the move to offset (-100,-200), which would cancel a
        // recording, emits nothing, and the release sends.
        QTest::newRow("with text: a tap sends, nothing records")
            << true << false << "d1 100,200; m1 0,0; m1 100,100; u1 100,100" << "send";
        // An up with its third argument false sends nothing.
        QTest::newRow("with text: a release outside sends nothing")
            << true << false << "d1 100,200; u1! 400,200" << "";
        QTest::newRow("with text: a second pointer is no second send")
            << true << false << "d1 100,200; d2 100,200; u2 100,200; u1 100,200" << "send";
    }
    void events()
    {
        QFETCH(bool, hasText);
        QFETCH(bool, locked);
        QFETCH(QString, script);
        QFETCH(QString, expected);
        QCOMPARE(play(script, hasText, locked), expected);
    }

    // The text arriving or leaving in the middle of a press: a recording press is followed to
    // its end, a send press that loses its text sends nothing.
    void textChangesDuringAPress()
    {
        RecordGesture g;
        QSignalSpy finish(&g, &RecordGesture::finish);
        QSignalSpy send(&g, &RecordGesture::send);
        QSignalSpy start(&g, &RecordGesture::start);
        g.down(1, {0, 0});
        QVERIFY(g.active());
        // Text arriving mid-press does not turn a recording press into a send; the release still
        // finishes.
        g.setHasText(true);
        g.up(1, {0, 0});
        QCOMPARE(finish.count(), 1);
        QCOMPARE(send.count(), 0);
        QVERIFY(!g.active());

        // A press begun with text starts nothing, and losing the text before the release sends
        // nothing either.
        g.down(2, {0, 0});
        g.setHasText(false);
        g.up(2, {0, 0});
        QCOMPARE(send.count(), 0);
        QCOMPARE(start.count(), 1);
        // And the button is free again.
        g.down(3, {0, 0});
        QCOMPARE(start.count(), 2);
    }
};

QTEST_GUILESS_MAIN(TestRecordGesture)
#include "tst_record_gesture.moc"
