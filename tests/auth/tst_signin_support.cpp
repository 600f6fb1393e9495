// The rules behind the sign-in screens: the address check, the two-step clock, the
// retry-after of an error, the background glow and the hero artwork.
#include "core/errors/ApiError.h"
#include "features/auth/SignInSupport.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <limits>

using namespace sovra;

// Data-driven checks of the rules the sign-in screens use, each row traced through a free function
// or a SignInSupport call.
class TestSignInSupport : public QObject {
    Q_OBJECT
private slots:
    void emailCheck_data()
    {
        QTest::addColumn<QString>("text");
        // EmailProblem is stored as an int, so QFETCH and QCOMPARE work on a plain column type.
        QTest::addColumn<int>("problem");
        const int none = int(EmailProblem::none), required = int(EmailProblem::required),
                  invalid = int(EmailProblem::invalid);
        QTest::newRow("empty") << "" << required;
        // Whitespace alone counts as empty, so the problem is required, not invalid.
        QTest::newRow("blanks") << "  \t " << required;
        QTest::newRow("plain") << "nurlan@nurlan-tikinti.az" << none;
        QTest::newRow("blanks around") << "  nurlan@nurlan-tikinti.az  " << none;
        QTest::newRow("one-letter end") << "a@b.c" << invalid;
        QTest::newRow("two-letter end") << "a@b.co" << none;
        QTest::newRow("no at") << "nurlan.az" << invalid;
        QTest::newRow("no dot after at") << "a@localhost" << invalid;
        QTest::newRow("blank inside") << "nur lan@x.az" << invalid;
        QTest::newRow("two ats") << "a@b@c.az" << invalid;
        // Letters outside Latin are accepted on both sides of the at sign.
        QTest::newRow("non-latin") << "ləylə@şirkət.az" << none;
    }
    void emailCheck()
    {
        QFETCH(QString, text);
        QFETCH(int, problem);
        QCOMPARE(int(emailProblem(text)), problem);
    }

    void clock_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("shown");
        // Milliseconds become minutes:seconds with the seconds rounded down. 89999 ms is 89 s,
        // shown as "01:29", and 999 ms is "00:00".
        QTest::newRow("ninety seconds") << qint64(90000) << "01:30";
        QTest::newRow("just under ninety") << qint64(89999) << "01:29";
        QTest::newRow("last second") << qint64(999) << "00:00";
        QTest::newRow("zero") << qint64(0) << "00:00";
        // Negative time is shown as zero.
        QTest::newRow("negative") << qint64(-5000) << "00:00";
        // Minutes do not wrap at 60: 7,200,000 ms is 120 minutes, shown as "120:00".
        QTest::newRow("two hours") << qint64(2 * 3600 * 1000) << "120:00";
        QTest::newRow("five minutes") << qint64(300000) << "05:00";
    }
    void clock()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, shown);
        QCOMPARE(twoStepClock(ms), shown);
        // The double entry point must give the same text as the integer one for every row.
        QCOMPARE(SignInSupport::clock(double(ms)), shown);
    }

    void palettesFollowBrightness()
    {
        QCOMPARE(AuthPalette::of(true).background, QColor::fromRgba(0xFF07120B));
        QCOMPARE(AuthPalette::of(false).background, QColor::fromRgba(0xFFF3F8EF));
        QCOMPARE(AuthPalette::of(true).heroBackdrop.alpha(), 0);
        QCOMPARE(AuthPalette::of(false).heroBackdrop, QColor::fromRgba(0xFF000000));
        QCOMPARE(AuthPalette::of(true).hairline, QColor::fromRgba(0x21B0D9B5));
        QCOMPARE(AuthPalette::of(false).border, QColor::fromRgba(0x451A4B28));
        // The glow colour is the same in both palettes.
        QCOMPARE(AuthPalette::of(true).glow, AuthPalette::of(false).glow);
    }

    void glow()
    {
        const QColor colour = QColor::fromRgba(0xFF16A45F);
        QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            SignInGlowItem::paintGlow(&p, 400, 300, colour);
        }
        // Full strength at the centre (0.12 W, 0.44 H), nothing at the far corner.
        const QColor centre = image.pixelColor(48, 132);
        QVERIFY2(centre.alpha() > 240, qPrintable(QString::number(centre.alpha())));
        QCOMPARE(image.pixelColor(399, 0).alpha(), 0);
        QCOMPARE(image.pixelColor(399, 299).alpha(), 0);
        // It fades: a point further out is weaker than one nearer the centre.
        QVERIFY(image.pixelColor(48, 200).alpha() < image.pixelColor(48, 150).alpha());

        // A zero or negative width or height must paint nothing at all, not even at the edge.
        QImage empty(10, 10, QImage::Format_ARGB32_Premultiplied);
        empty.fill(Qt::transparent);
        {
            QPainter p(&empty);
            SignInGlowItem::paintGlow(&p, 0, 10, colour);
            SignInGlowItem::paintGlow(&p, 10, 0, colour);
            SignInGlowItem::paintGlow(&p, -3, -3, colour);
        }
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                QCOMPARE(empty.pixelColor(x, y).alpha(), 0);
    }

    void heroArtworkIsReadable()
    {
        QImageReader reader(SignInSupport::heroSource());
        QVERIFY2(reader.canRead(), qPrintable(reader.errorString()));
        const QSize natural = reader.size();
        QVERIFY(natural.isValid());
        // Drawn at the hero's aspect ratio.
        QVERIFY(std::abs(double(natural.width()) / natural.height() - 1.12) < 0.01);
        reader.setScaledSize(QSize(448, 400));
        const QImage image = reader.read();
        QVERIFY(!image.isNull());
        // Opaque throughout (it covers the backdrop), and not a flat colour.
        QCOMPARE(image.pixelColor(2, 2).alpha(), 255);
        QCOMPARE(image.pixelColor(445, 397).alpha(), 255);
        // A centre pixel that differs from a corner one rules out a flat fill.
        QVERIFY(image.pixelColor(224, 150) != image.pixelColor(10, 10));
    }
};

QTEST_MAIN(TestSignInSupport)
#include "tst_signin_support.moc"
