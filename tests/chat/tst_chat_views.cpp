// The thread views' C++ parts: the bubble's outline for each side with and without its
// tail, what repaints it, and the day pill's text around midnight in two languages.
#include "features/chat/BubblePainter.h"
#include "features/chat/ChatViewSupport.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace sovra;

class TstChatViews : public QObject {
    Q_OBJECT
private slots:
    void bubbleOutline_data()
    {
        QTest::addColumn<bool>("mine");
        QTest::addColumn<bool>("tail");
        QTest::addColumn<QRectF>("bounds");
        // The bottom corner on the tail side: inside when square, outside when rounded.
        QTest::addColumn<QPointF>("tailCorner");
        QTest::addColumn<bool>("cornerSquare");
        // Points of the tail: inside only when the bubble has one.
        QTest::addColumn<QList<QPointF>>("tailPoints");

        // A 100 x 40 canvas: the body leaves 7 px on the tail side.
        const QList<QPointF> ownTail = {{96, 38}, {99, 36.5}, {94, 39.5}};
        const QList<QPointF> peerTail = {{4, 38}, {1, 36.5}, {6, 39.5}};
        QTest::newRow("own, no tail") << true << false << QRectF(0, 0, 93, 40) << QPointF(92.6, 39.6) << false << ownTail;
        QTest::newRow("own, tail") << true << true << QRectF(0, 0, 100, 40) << QPointF(92.6, 39.6) << true << ownTail;
        QTest::newRow("peer, no tail") << false << false << QRectF(7, 0, 93, 40) << QPointF(7.4, 39.6) << false
                                       << peerTail;
        QTest::newRow("peer, tail") << false << true << QRectF(0, 0, 100, 40) << QPointF(7.4, 39.6) << true << peerTail;
    }

    void bubbleOutline()
    {
        QFETCH(bool, mine);
        QFETCH(bool, tail);
        QFETCH(QRectF, bounds);
        QFETCH(QPointF, tailCorner);
        QFETCH(bool, cornerSquare);
        QFETCH(QList<QPointF>, tailPoints);

        const QPainterPath path = bubblePath(QSizeF(100, 40), mine, tail);
        const QRectF box = path.boundingRect();
        QVERIFY2(qAbs(box.left() - bounds.left()) < 0.01 && qAbs(box.right() - bounds.right()) < 0.01
                     && qAbs(box.top()) < 0.01 && qAbs(box.bottom() - 40) < 0.01,
                 qPrintable(u"bounds %1,%2 to %3,%4"_s.arg(box.left()).arg(box.top()).arg(box.right()).arg(box.bottom())));
        QCOMPARE(path.contains(tailCorner), cornerSquare);
        for (const QPointF &p : tailPoints)
            QVERIFY2(path.contains(p) == tail, qPrintable(u"tail point %1,%2"_s.arg(p.x()).arg(p.y())));

        // The other three corners are always rounded by 14 px: a point 1 px in from each
        // corner is outside, one on the rounding's inner side is inside.
        const double left = mine ? 0 : 7;
        const double right = mine ? 93 : 100;
        QVERIFY(!path.contains(QPointF(left + 1, 1)));
        QVERIFY(!path.contains(QPointF(right - 1, 1)));
        QVERIFY(path.contains(QPointF(left + 5, 5)));
        QVERIFY(path.contains(QPointF(right - 5, 5)));
        const QPointF farBottom = mine ? QPointF(left + 1, 39) : QPointF(right - 1, 39);
        QVERIFY(!path.contains(farBottom));
        // One shape: the tail and the body do not leave a seam between them.
        QCOMPARE(path.toFillPolygons().size(), 1);
    }

    void tailShape()
    {
        // The tail's own points, on a 60 x 30 own bubble: e = 53. It starts 12 px inside
        // the body at the bottom, meets the body's edge 14 px up, reaches e + 7 at 4 px
        // above the bottom and curls back to e + 3 on the bottom line.
        const QPainterPath path = bubblePath(QSizeF(60, 30), true, true);
        QVERIFY(path.contains(QPointF(59.4, 26.2)));   // near (e + 7, h - 4)
        QVERIFY(!path.contains(QPointF(59.5, 29.6)));  // the curl leaves the corner open
        QVERIFY(!path.contains(QPointF(58, 20)));      // above the line from (e, h - 14)
        QVERIFY(path.contains(QPointF(56.5, 29.5)));   // the bottom up to e + 3
        QVERIFY(!path.contains(QPointF(57.5, 29.9)));
    }

    void repaintsOnlyForItsOwnChanges()
    {
        QQuickWindow window;
        window.resize(200, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *painter = new BubblePainter(window.contentItem());
        painter->setSize(QSizeF(120, 40));
        painter->setColor(Qt::blue);
        const auto settle = [&] {
            window.grabWindow();
            return painter->paintCount();
        };
        const int first = settle();
        QVERIFY(first >= 1);

        // The same values again paint nothing.
        painter->setColor(QColor(Qt::blue));
        painter->setMine(false);
        painter->setTail(false);
        QCOMPARE(settle(), first);
        // Each change paints once.
        painter->setTail(true);
        QCOMPARE(settle(), first + 1);
        painter->setMine(true);
        QCOMPARE(settle(), first + 2);
        painter->setColor(Qt::red);
        QCOMPARE(settle(), first + 3);
        painter->setWidth(140);
        QCOMPARE(settle(), first + 4);
        painter->setOutline(Qt::transparent);
        QCOMPARE(settle(), first + 4);
        painter->setOutline(Qt::gray);
        QCOMPARE(settle(), first + 5);
        // Moving it is not a change of its picture.
        painter->setX(30);
        QCOMPARE(settle(), first + 5);
    }

    void outlineStaysInsideTheItem()
    {
        // A hairline is drawn on the shape's edge; the outlined shape is inset by half a
        // pixel so that no part of the line falls outside the item.
        QImage image(100, 40, QImage::Format_ARGB32_Premultiplied);
        for (const bool mine : {true, false}) {
            image.fill(Qt::transparent);
            BubblePainter painter;
            painter.setSize(QSizeF(100, 40));
            painter.setColor(Qt::white);
            painter.setOutline(Qt::black);
            painter.setMine(mine);
            painter.setTail(true);
            QPainter p(&image);
            painter.paint(&p);
            p.end();
            // The top edge's line is drawn inside the first row, at full strength in its middle.
            QVERIFY(qGray(image.pixel(50, 0)) < 160);
            QCOMPARE(qAlpha(image.pixel(50, 0)), 255);
            QCOMPARE(image.pixel(50, 20), QColor(Qt::white).rgba());
        }
    }

    void pillText_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("text");

        const QTimeZone baku("Asia/Baku");
        const auto at = [&](int d, int h, int m) { return QDateTime(QDate(2026, 12, d), QTime(h, m), baku); };
        for (const char *code : {"en", "az"}) {
            const auto l = lookupL(QString::fromLatin1(code));
            const bool en = QLatin1String(code) == QLatin1String("en");
            const auto row = [&](const char *what, const QDateTime &now, const QDateTime &time, const QString &text) {
                QTest::addRow("%s: %s", code, what) << QString::fromLatin1(code) << now << time << text;
            };
            row("today, early", at(15, 18, 0), at(15, 0, 1), l->chatToday());
            row("yesterday, late", at(15, 18, 0), at(14, 23, 59), l->chatYesterday());
            // Just after midnight a message of five minutes ago is already yesterday's.
            row("yesterday across midnight", at(16, 0, 2), at(15, 23, 57), l->chatYesterday());
            row("two days back", at(16, 0, 2), at(14, 23, 57), en ? u"December 14"_s : u"14 dekabr"_s);
            row("last year", at(15, 18, 0), QDateTime(QDate(2025, 3, 5), QTime(9, 0), baku),
                en ? u"March 5"_s : u"5 mart"_s);
        }
    }

    void pillText()
    {
        QFETCH(QString, language);
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, time);
        QFETCH(QString, text);
        const auto l = lookupL(language);
        const QTimeZone baku("Asia/Baku");
        QCOMPARE(dayPillText(time, *l, now, baku), text);
        QCOMPARE(dayPillText(std::nullopt, *l, now, baku), QString());
    }

    void subtitle()
    {
        const auto l = lookupL(u"en"_s);
        const auto peer = [](bool manager, std::optional<QString> position) {
            return ChatPeer({.email = u"leyla@nurlan-tikinti.az"_s, .name = u"Leyla"_s, .position = position,
                             .isManager = manager});
        };
        QCOMPARE(peerSubtitle(peer(true, u"Engineer"_s), *l), l->chatManager());
        QCOMPARE(peerSubtitle(peer(false, u"Engineer"_s), *l), u"Engineer"_s);
        QCOMPARE(peerSubtitle(peer(false, u"  "_s), *l), u"leyla@nurlan-tikinti.az"_s);
        QCOMPARE(peerSubtitle(peer(false, std::nullopt), *l), u"leyla@nurlan-tikinti.az"_s);
    }
};

QTEST_MAIN(TstChatViews)
#include "tst_chat_views.moc"
