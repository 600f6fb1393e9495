// The product's mark of the sign-in views, painted without a window.
#include "features/auth/LogoMark.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace sovra;

class TstLogoMark : public QObject {
    Q_OBJECT
private slots:
    void logoMarkPaintsTheMark()
    {
        QImage canvas(40, 40, QImage::Format_ARGB32);
        canvas.fill(Qt::transparent);
        QPainter p(&canvas);
        LogoMarkItem::paintMark(&p, 40);
        p.end();
        QCOMPARE(canvas.pixelColor(20, 4), QColor(0xC6, 0xFB, 0x4B)); // the square
        QCOMPARE(canvas.pixelColor(0, 0).alpha(), 0);                  // rounded corner
        // The envelope's top edge at y = 11.6 design units = 14.5 px.
        const QColor edge = canvas.pixelColor(20, 14);
        QVERIFY(edge.green() < 0x80);
    }
};

QTEST_MAIN(TstLogoMark)
#include "tst_logo_mark.moc"
