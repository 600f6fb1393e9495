// Palettes, colour helpers, avatar logic, badge texts, credit splitting and balanced
// captions.
#include "core/theme/AppColors.h"
#include "core/theme/Fonts.h"
#include "core/theme/IconCatalog.h"
#include "core/theme/TextStyle.h"
#include "core/theme/ThemeEnvironment.h"
#include "core/theme/ToolkitTheme.h"
#include "core/widgets/painted/PaintedViews.h"
#include "core/widgets/ViewLogic.h"

#include <QFontDatabase>
#include <QTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace sovra;

class TstTheme : public QObject {
    Q_OBJECT
private slots:
    // The bundled families have to be registered first; the caption, text style and font checks
    // below look them up by family name.
    void initTestCase() { QVERIFY(registerBundledFonts()); }

    void palettesHoldTheirColours()
    {
        const AppColors &d = AppColors::dark();
        const AppColors &l = AppColors::light();
        QVERIFY(d.isDark);
        QVERIFY(!l.isDark);
        // of(true) hands back the dark palette object itself, compared by address rather than by
        // value.
        QCOMPARE(&AppColors::of(true), &d);
        QCOMPARE(d.background, QColor(0x1B, 0x1B, 0x1D));
        QCOMPARE(l.text, QColor(0x0B, 0x1F, 0x17));
        // #AARRGGBB entries keep their alpha.
        QCOMPARE(d.accentSoft, QColor(0x2D, 0xD0, 0x7F, 0x1F));
        QCOMPARE(l.hover, QColor(0x0B, 0x1F, 0x17, 0x0A));
        QCOMPARE(l.dangerSoft.alpha(), 0x14);
        // The call to action is the same in both palettes.
        QCOMPARE(d.ctaStart, l.ctaStart);
        QCOMPARE(d.ctaEnd, l.ctaEnd);
        QCOMPARE(d.onCta, QColor(0x0A, 0x16, 0x16));
        QCOMPARE(l.onCta, d.onCta);
        // The gradient runs from the rectangle's top-left to its bottom-right corner: (10, 20) to
        // (10 + 100, 20 + 50) = (110, 70).
        const QLinearGradient g = l.ctaGradient(QRectF(10, 20, 100, 50));
        QCOMPARE(g.start(), QPointF(10, 20));
        QCOMPARE(g.finalStop(), QPointF(110, 70));
        QCOMPARE(g.stops().first().second, QColor(0x46, 0xFD, 0xAE));
        QCOMPARE(g.stops().last().second, QColor(0xC6, 0xFB, 0x4B));
    }

    // Lookup ignores case ("PDF", "Pages", "HEIC"); an empty extension, one with a leading dot and
    // "tar" all get the same fallback colour.
    void fileBadge_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("colour");
        QTest::newRow("pdf") << "pdf" << "#e5484d";
        QTest::newRow("PDF capitals") << "PDF" << "#e5484d";
        QTest::newRow("docx") << "docx" << "#3b82f6";
        QTest::newRow("pages") << "Pages" << "#3b82f6";
        QTest::newRow("csv") << "csv" << "#2f9e5b";
        QTest::newRow("key") << "key" << "#f0803c";
        QTest::newRow("heic") << "HEIC" << "#8a63e6";
        QTest::newRow("m4a") << "m4a" << "#2fbfa6";
        QTest::newRow("tar") << "tar" << "#7e8fa8";
        QTest::newRow("empty") << "" << "#7e8fa8";
        QTest::newRow("dotted") << ".pdf" << "#7e8fa8";
    }
    void fileBadge()
    {
        QFETCH(QString, ext);
        QFETCH(QString, colour);
        QCOMPARE(AppColors::fileBadge(ext).name(), colour);
    }

    void opacityReplacesAlpha()
    {
        // accentSoft already has alpha 0x1F: 50 % replaces it, never multiplies.
        QCOMPARE(AppColors::withOpacity(AppColors::dark().accentSoft, 50).alpha(), 128);
        // 35 % of 255 is 89.25, kept as 89, while the 50 % above gives 127.5, kept as 128, so the
        // alpha is rounded to nearest.
        QCOMPARE(AppColors::withOpacity(AppColors::dark().danger, 35).alpha(), 89);
        // Only the alpha changes; the red, green and blue channels of danger are left as they
        // were.
        QCOMPARE(AppColors::withOpacity(AppColors::dark().danger, 35).rgb() & 0xFFFFFF, 0xF2635Au);
        // A card shadow made from black gets alpha 13, falls 1 px, blurs 2 px and has no spread.
        const AppElevation::Shadow s = AppElevation::card(QColor(Qt::black));
        QCOMPARE(s.color.alpha(), 13);
        QCOMPARE(s.dy, 1.0);
        QCOMPARE(s.blur, 2.0);
        QCOMPARE(s.spread, 0.0);
        // At 0.7 each channel moves 70 % of the way from the first colour: 0.7 × 100 = 70, 0.7 ×
        // 200 = 140, 0.7 × 50 = 35.
        QCOMPARE(AppColors::lerp(QColor(0, 0, 0), QColor(100, 200, 50), 0.7), QColor(70, 140, 35));
    }

    void bridgeComparesByIdentity()
    {
        AppColorsBridge bridge(nullptr);
        QSignalSpy spy(&bridge, &AppColorsBridge::currentChanged);
        QVERIFY(bridge.isDark()); // the initial theme mode is dark
        // The bridge starts dark, so setting the dark palette again emits nothing; currentChanged
        // fires only on a real switch.
        bridge.setCurrent(bridge.dark());
        QCOMPARE(spy.count(), 0);
        bridge.setCurrent(bridge.light());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(bridge.background(), QColor(Qt::white));
        // Another bridge's palette stands for the same palette.
        AppColorsBridge other(nullptr);
        // The other bridge's light palette is taken as the one already current: no signal, and
        // current() still equals this bridge's own light().
        bridge.setCurrent(other.light());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(bridge.current(), bridge.light());
    }

    void toolkitThemeSignalsItsGroupsApart()
    {
        AppColorsBridge bridge(nullptr);
        ToolkitTheme theme(&bridge);
        // Every colour follows the palette; everything else either follows motion or never
        // changes, so a palette switch re-evaluates no metric and a motion change no colour.
        const QMetaObject *meta = theme.metaObject();
        // Starting at propertyOffset skips inherited properties such as objectName, so only
        // ToolkitTheme's own properties are checked.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty p = meta->property(i);
            const QByteArray notify = p.hasNotifySignal() ? p.notifySignal().name() : QByteArray();
            // "dark" is a bool, not a colour, yet it flips with the palette and so must share
            // paletteChanged.
            if (p.metaType() == QMetaType::fromType<QColor>() || qstrcmp(p.name(), "dark") == 0)
                QVERIFY2(notify == "paletteChanged", p.name());
            else if (qstrcmp(p.name(), "animate") == 0)
                QCOMPARE(notify, QByteArray("animateChanged"));
            else
                QVERIFY2(p.isConstant(), p.name());
        }

        QSignalSpy palette(&theme, &ToolkitTheme::paletteChanged);
        QSignalSpy motion(&theme, &ToolkitTheme::animateChanged);
        const QColor darkPage = theme.pageBackground();
        // Switching to light must emit paletteChanged once and leave animateChanged silent.
        bridge.setCurrent(bridge.light());
        QCOMPARE(palette.count(), 1);
        QCOMPARE(motion.count(), 0);
        QVERIFY(theme.pageBackground() != darkPage);
        QVERIFY(!theme.dark());

        ThemeEnvironment *env = ThemeEnvironment::instance();
        const bool animations = env->animationsEnabled();
        // The environment comes from instance() and is shared by the whole process, so the flag is
        // flipped and flipped back; two changes must give two animateChanged and no palette
        // signal.
        env->setAnimationsEnabled(!animations);
        env->setAnimationsEnabled(animations);
        QCOMPARE(motion.count(), 2);
        QCOMPARE(palette.count(), 1);
    }

    // One word gives its first two letters, several parts the first letter of the first two parts;
    // dots, hyphens, underscores, '@' and white space separate, and a name with no letters at all
    // gives "?".
    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::newRow("empty") << "" << "?";
        QTest::newRow("blanks") << "   " << "?";
        QTest::newRow("separators") << "@@" << "?";
        QTest::newRow("one word") << "anna" << "AN";
        QTest::newRow("one letter") << "a" << "A";
        QTest::newRow("dotted") << "john.doe" << "JD";
        QTest::newRow("three parts") << "blue-sky team" << "BS";
        QTest::newRow("digits") << "42 street" << "4S";
        // The emoji is dropped, leaving the single word "bob", which gives "BO".
        QTest::newRow("emoji dropped") << QString::fromUtf8("\xF0\x9F\x98\x80 bob") << "BO";
        QTest::newRow("address") << "ali_veli@corp.az" << "AV";
        // Any white space separates, not only the ASCII blanks.
        QTest::newRow("no-break space") << QString::fromUtf8("anna\xC2\xA0smith") << "AS";
        QTest::newRow("ideographic space") << QString::fromUtf8("anna\xE3\x80\x80smith") << "AS";
        QTest::newRow("cyrillic") << QString::fromUtf8("иван петров") << QString::fromUtf8("ИП");
        // Upper-casing applies to letters outside ASCII too: "ə" becomes "Ə".
        QTest::newRow("azerbaijani") << QString::fromUtf8("əli") << QString::fromUtf8("ƏL");
        // A combining accent stays with its letter (one user-perceived character).
        QTest::newRow("grapheme") << QString::fromUtf8("e\xCC\x81mile") << QString::fromUtf8("E\xCC\x81M");
    }
    void initials()
    {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(Avatar::initialsOf(name), initials);
    }

    // The hash in the row names is taken of the lower-cased key: "ali" gives 97 × 31 + 108 = 3115,
    // then 3115 × 31 + 105 = 96670, and 96670 % 8 = 6 picks palette entry 6; "a" gives 97 % 8 = 1
    // and the empty key 0.
    void avatarColour_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("colour");
        QTest::newRow("empty h=0") << "" << "#f2b33a";
        QTest::newRow("a h=97") << "a" << "#7e8fa8";
        QTest::newRow("A same as a") << "A" << "#7e8fa8";
        QTest::newRow("Ali h=96670") << "Ali" << "#3b82f6";
        QTest::newRow("ALI") << "ALI" << "#3b82f6";
    }
    void avatarColour()
    {
        QFETCH(QString, key);
        QFETCH(QString, colour);
        QCOMPARE(Avatar::colorFor(key).name(), colour);
    }
    void avatarColourKeepsLow31Bits()
    {
        // A long key overflows 32 bits many times over; the hash must stay in 31 bits.
        const QString key = QString(200, QLatin1Char('z'));
        // The expected hash is recomputed the same way: each step multiplies by 31, adds the
        // UTF-16 code unit and masks to 31 bits, so the value never wraps into the sign bit.
        quint32 h = 0;
        for (const QChar c : key)
            h = (h * 31u + c.unicode()) & 0x7FFFFFFFu;
        // The palette has eight entries, indexed by the hash modulo 8.
        QCOMPARE(Avatar::colorFor(key), Avatar::palette().at(int(h % 8)));
    }

    // Zero and negative counts show no badge text; counts above 999 are capped as "999+".
    void badge_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "";
        QTest::newRow("-3") << -3 << "";
        QTest::newRow("1") << 1 << "1";
        QTest::newRow("999") << 999 << "999";
        QTest::newRow("1000") << 1000 << "999+";
    }
    void badge()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        QCOMPARE(badgeText(count), text);
    }

    void creditMarkupEscapesItsParts()
    {
        const QString marker = QStringLiteral("\u0001");
        // splitCredit returns the text before and after the marker, with the marker itself in
        // neither part.
        const CreditParts p = splitCredit(QStringLiteral("Bu tətbiq %1 tərəfindən hazırlanmışdır.").arg(marker), marker);
        QCOMPARE(p.before, QStringLiteral("Bu tətbiq "));
        QCOMPARE(p.after, QStringLiteral(" tərəfindən hazırlanmışdır."));
        // The sentence's own text is HTML-escaped and the maker's name goes in bold with the given
        // colour, written in lower case as QColor::name() produces it.
        const QString html = ViewLogic::creditMarkup(QStringLiteral("<i>a</i> %1.").arg(marker), marker, QColor("#A9A9B1"));
        QCOMPARE(html, QStringLiteral("&lt;i&gt;a&lt;/i&gt; <b><font color=\"#a9a9b1\">Quillmeran</font></b>."));
        // A sentence without the place keeps its text and still names the maker.
        QVERIFY(ViewLogic::creditMarkup(QStringLiteral("x"), marker, Qt::red).startsWith(QStringLiteral("x<b>")));
    }

    void progressPercent()
    {
        // 0.456 is 45.6 %, rounded to 46; a negative value such as -1 is passed through unchanged
        // rather than clamped to 0.
        QCOMPARE(ViewLogic::progressPercent(0.456), 46);
        QCOMPARE(ViewLogic::progressPercent(1.0), 100);
        QCOMPARE(ViewLogic::progressPercent(0.0), 0);
        QCOMPARE(ViewLogic::progressPercent(-1), -1);
    }

    // Whether anything listens to a signal, asked of any object (a QML item of a type the
    // program does not know in C++ included).
    void hasHandler()
    {
        // Before any connection nothing listens; the connected lambda counts, an unconnected
        // signal does not, and an unknown signal name or a null object yield false instead of
        // failing.
        QTimer timer;
        QVERIFY(!ViewLogic::hasHandler(&timer, QStringLiteral("timeout")));
        QObject::connect(&timer, &QTimer::timeout, [] {});
        QVERIFY(ViewLogic::hasHandler(&timer, QStringLiteral("timeout")));
        QVERIFY(!ViewLogic::hasHandler(&timer, QStringLiteral("objectNameChanged")));
        QVERIFY(!ViewLogic::hasHandler(&timer, QStringLiteral("noSuchSignal")));
        QVERIFY(!ViewLogic::hasHandler(nullptr, QStringLiteral("timeout")));
    }

    void balancedCaption()
    {
        QFont f(interfaceFontFamily());
        f.setPixelSize(18);
        const QString caption = QStringLiteral("Sovra. Your mail on your server.");
        const double full = QFontMetricsF(f).horizontalAdvance(caption);
        // The caption must measure between 165 and 330 px in this font, or the one-line and
        // two-line cases below would not hold.
        QVERIFY2(full > 165 && full < 330, qPrintable(QString::number(full)));
        // Fits on one line at W = 330: stays one line at the narrowest such width.
        const int oneLine = balancedWidth(caption, f, 400, 330);
        QCOMPARE(lineCount(caption, f, oneLine), 1);
        QVERIFY2(oneLine >= full - 1 && oneLine <= std::ceil(full) + 1, qPrintable(QString::number(oneLine)));
        // Never below half of W.
        QCOMPARE(balancedWidth(QStringLiteral("ab"), f, 400, 330), 166);
        // Two lines at 330: the box shrinks but keeps two lines of even length.
        const double w = full * 0.8;
        // At 0.8 of the full width the caption wraps to two lines; the balanced width is narrower
        // than that, and two pixels less would give a third line, so it is the narrowest width
        // that keeps two.
        const int two = balancedWidth(caption, f, 1000, w);
        QCOMPARE(lineCount(caption, f, w), 2);
        QCOMPARE(lineCount(caption, f, two), 2);
        QVERIFY(two < w);
        QVERIFY(lineCount(caption, f, two - 2) > 2);
        // With 0 as the third argument the result is 0.
        QCOMPARE(balancedWidth(caption, f, 0, 330), 0);
    }

    void textScaleIsClamped()
    {
        // Text scales are kept between 0.9 and 1.6; values inside that range pass through
        // unchanged.
        QCOMPARE(ThemeEnvironment::clampTextScale(2.0), 1.6);
        QCOMPARE(ThemeEnvironment::clampTextScale(0.8), 0.9);
        QCOMPARE(ThemeEnvironment::clampTextScale(1.2), 1.2);
    }

    // Each row gives the style's pixel size, spacing, colour and text scale, then what made must
    // produce; points are size × scale × 0.75.
    void textStyleMade_data()
    {
        QTest::addColumn<double>("size");
        QTest::addColumn<QVariant>("spacing");
        QTest::addColumn<QVariant>("colour");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("scaledSize");
        QTest::addColumn<int>("points");
        QTest::addColumn<QVariant>("madeSpacing");
        QTest::addColumn<QVariant>("madeColour");
        const QVariant none = QVariant::fromValue(nullptr);
        const QColor text(0x0B, 0x1F, 0x17);
        // Fonts take whole points, cut toward zero (15.5 px = 11.625 pt).
        QTest::newRow("fraction of a point cut") << 15.5 << QVariant(-0.1) << QVariant(text) << 1.0 << 15.5 << 11
                                                << QVariant(-0.1) << QVariant(text);
        // 15.5 × 1.6 = 24.8 px, and 24.8 × 0.75 = 18.6 pt, cut to 18.
        QTest::newRow("text scale") << 15.5 << QVariant(0.5) << QVariant(text) << 1.6 << 15.5 * 1.6 << 18
                                    << QVariant(0.5) << QVariant(text);
        QTest::newRow("null spacing") << 12.0 << none << QVariant(text) << 1.0 << 12.0 << 9 << none << QVariant(text);
        QTest::newRow("undefined spacing is null") << 12.0 << QVariant() << QVariant(text) << 1.0 << 12.0 << 9
                                                   << none << QVariant(text);
        // An integer 0 spacing is kept as the double 0.0, not treated as missing like the null and
        // undefined rows above.
        QTest::newRow("zero spacing kept") << 12.0 << QVariant(0) << QVariant(text) << 1.0 << 12.0 << 9
                                           << QVariant(0.0) << QVariant(text);
        // 14 × 0.75 = 10.5 pt, cut to 10; a colour given as a name string comes back as a QColor,
        // and a missing colour stays an invalid QVariant.
        QTest::newRow("colour by name") << 14.0 << none << QVariant(QStringLiteral("#FFFFFF")) << 1.0 << 14.0 << 10
                                        << none << QVariant(QColor(Qt::white));
        QTest::newRow("no colour") << 14.0 << none << QVariant() << 1.0 << 14.0 << 10 << none << QVariant();
    }
    void textStyleMade()
    {
        QFETCH(double, size);
        QFETCH(QVariant, spacing);
        QFETCH(QVariant, colour);
        QFETCH(double, scale);
        const TextStyle s = TextStyle::made({size, 600, spacing, 1.3, colour, QStringLiteral("DM Sans")}, scale, 0.75);
        QTEST(s.size, "scaledSize");
        QCOMPARE(s.weight, 600);
        QCOMPARE(s.lineHeight, 1.3);
        QTEST(s.letterSpacing, "madeSpacing");
        QTEST(s.color, "madeColour");
        QCOMPARE(s.family, QStringLiteral("DM Sans"));
        QCOMPARE(s.font.family(), QStringLiteral("DM Sans"));
        QTEST(s.font.pointSize(), "points");
        // Weight 600 maps to QFont::DemiBold.
        QCOMPARE(s.font.weight(), QFont::DemiBold);
        // The font's spacing is set only when the style has one, in absolute pixels.
        const bool spaced = s.letterSpacing.metaType() == QMetaType::fromType<double>();
        // The letter-spacing bit in the resolve mask is set exactly when the style's spacing is a
        // double, so null spacing leaves the font's default untouched.
        QCOMPARE(bool(s.font.resolveMask() & QFont::LetterSpacingResolved), spaced);
        if (spaced) {
            QCOMPARE(s.font.letterSpacingType(), QFont::AbsoluteSpacing);
            // The tolerance allows an error of less than 1/64 px in the spacing the font reports
            // back.
            QVERIFY(qAbs(s.font.letterSpacing() - s.letterSpacing.toDouble()) < 1.0 / 64);
        }
    }

    void textStyleAdjusted_data()
    {
        QTest::addColumn<QVariantMap>("changes");
        QTest::addColumn<double>("size");
        QTest::addColumn<int>("weight");
        QTest::addColumn<QVariant>("spacing");
        QTest::addColumn<double>("lineHeight");
        QTest::addColumn<QVariant>("colour");
        const QVariant text = QColor(0x0B, 0x1F, 0x17);
        const QVariant none = QVariant::fromValue(nullptr);
        // The base: 13 px at a text scale of 1.25, weight 500, spacing -0.2, line 1.35.
        QTest::newRow("nothing") << QVariantMap{} << 13 * 1.25 << 500 << QVariant(-0.2) << 1.35 << text;
        // A new size is given unscaled and scaled like the base: 20 × 1.25 = 25; the base itself
        // is 13 × 1.25 = 16.25.
        QTest::newRow("size unscaled") << QVariantMap{{"size", 20}} << 25.0 << 500 << QVariant(-0.2) << 1.35 << text;
        QTest::newRow("weight and line") << QVariantMap{{"weight", 700}, {"lineHeight", 1.5}} << 13 * 1.25 << 700
                                         << QVariant(-0.2) << 1.5 << text;
        QTest::newRow("colour") << QVariantMap{{"color", QColor(Qt::red)}} << 13 * 1.25 << 500 << QVariant(-0.2)
                                << 1.35 << QVariant(QColor(Qt::red));
        // Undefined entries leave the base values, while an explicit null, as in the next row,
        // removes the spacing.
        QTest::newRow("undefined entries kept") << QVariantMap{{"color", QVariant()}, {"size", QVariant()}}
                                                << 13 * 1.25 << 500 << QVariant(-0.2) << 1.35 << text;
        QTest::newRow("spacing removed") << QVariantMap{{"letterSpacing", none}} << 13 * 1.25 << 500 << none << 1.35
                                         << text;
    }
    void textStyleAdjusted()
    {
        QFETCH(QVariantMap, changes);
        const double scale = 1.25;
        const TextStyle base = TextStyle::made({13, 500, -0.2, 1.35, QColor(0x0B, 0x1F, 0x17), monoFontFamily()},
                                               scale, 0.75);
        const TextStyle s = TextStyle::adjusted(base, changes, scale, 0.75);
        QTEST(s.size, "size");
        QTEST(s.weight, "weight");
        QTEST(s.letterSpacing, "spacing");
        QTEST(s.lineHeight, "lineHeight");
        QTEST(s.color, "colour");
        // The family is never changed, and the font is made afresh from the result.
        QCOMPARE(s.family, monoFontFamily());
        // The size is divided by the scale because made multiplies by it again; an equal font and
        // style show that adjusted builds its font just as made would.
        const TextStyle remade = TextStyle::made({s.size / scale, s.weight, s.letterSpacing, s.lineHeight, s.color,
                                                  s.family}, scale, 0.75);
        QCOMPARE(s.font, remade.font);
        QCOMPARE(s, remade);
    }

    // An emoji in interface text (a chat message) is drawn in colour, not as an empty box
    // nor in another font's outline.
    void emojiDrawnInColour()
    {
        // The emoji font has to be installed on the system; it is not among the bundled fonts
        // registered at the start.
        QVERIFY2(QFontDatabase::families().contains(QStringLiteral("Noto Color Emoji")),
                 "the colour emoji font (package fonts-noto-color-emoji) is installed");
        QFont f(interfaceFontFamily());
        f.setPixelSize(32);
        // The glyph is drawn with a black pen on white, and black on white has no saturation, so
        // pixels with saturation above 120 and value above 80 can only come from a colour glyph.
        QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QPointF(4, 38), QStringLiteral("\U0001F44D"));
        p.end();
        int coloured = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                coloured += c.saturation() > 120 && c.value() > 80 ? 1 : 0;
            }
        // More than 100 of the canvas's 64 × 48 = 3072 pixels must be coloured.
        QVERIFY2(coloured > 100, qPrintable(QString::number(coloured)));
    }

    void bundledFontsAndIcons()
    {
        QVERIFY(QFontDatabase::families().contains(monoFontFamily()));
        QVERIFY(QFontDatabase::families().contains(iconFontFamilyRounded()));
        QVERIFY(QFontDatabase::isSmoothlyScalable(monoFontFamily(), QStringLiteral("Medium"))
                || QFontDatabase::styles(monoFontFamily()).size() > 0);
        QVERIFY(monoFontLicence().contains(QStringLiteral("SIL Open Font License")));
        QVERIFY(iconFontLicence().contains(QStringLiteral("Apache License")));
        // Names map to fixed code points; "dark_mode_outlined" resolves to the outlined family and
        // "mail_outline" to the base family, and an unknown name gives an empty glyph.
        QCOMPARE(IconCatalog::codePoint(QStringLiteral("search")), char32_t(0xE8B6));
        QCOMPARE(IconCatalog::codePoint(QStringLiteral("cloud_off_rounded")), char32_t(0xE2C1));
        QCOMPARE(IconCatalog::family(QStringLiteral("dark_mode_outlined")), iconFontFamilyOutlined());
        QCOMPARE(IconCatalog::family(QStringLiteral("mail_outline")), iconFontFamily());
        QCOMPARE(IconCatalog::glyph(QStringLiteral("no_such_icon_at_all")), QString());
        // The glyph is really in the font.
        QFont f(iconFontFamilyRounded());
        // The rounded family must really contain the code point the catalog gives, not just have a
        // name for it.
        QVERIFY(QFontMetrics(f).inFontUcs4(IconCatalog::codePoint(QStringLiteral("mail_outline_rounded"))));
    }

    void avatarPaintsPhotoOrInitials()
    {
        AvatarItem item;
        item.setSize(40);
        // Initials come from the name ("john.doe" gives "JD") and the disc colour from the colour
        // key ("Ali" gives the same blue as in avatarColour).
        item.setName(QStringLiteral("john.doe"));
        item.setColorKey(QStringLiteral("Ali"));
        QCOMPARE(item.initials(), QStringLiteral("JD"));
        QCOMPARE(item.discColor(), QColor(0x3B, 0x82, 0xF6));
        QVERIFY(!item.showsPhoto());

        // An 8 × 8 red image is encoded to PNG in memory and handed over as the photo's bytes.
        QImage red(8, 8, QImage::Format_ARGB32);
        red.fill(Qt::red);
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        red.save(&buf, "PNG");
        item.setPhoto(png);
        QVERIFY(item.showsPhoto());
        item.setWidth(40);
        item.setHeight(40);
        QImage canvas(40, 40, QImage::Format_ARGB32);
        canvas.fill(Qt::transparent);
        QPainter p(&canvas);
        item.paint(&p);
        p.end();
        // The centre pixel is red: the small photo is scaled to cover the whole 40 px disc.
        QCOMPARE(canvas.pixelColor(20, 20), QColor(Qt::red)); // photo covers the disc
        // (1, 1) is about 26.9 px from the centre (20, 20), beyond the 20 px radius, so it stays
        // transparent.
        QCOMPARE(canvas.pixelColor(1, 1).alpha(), 0);         // cropped to the circle
        // Bytes that do not decode as an image turn the photo off, so the item falls back to its
        // initials.
        item.setPhoto(QByteArray("not an image"));
        QVERIFY(!item.showsPhoto());
    }
};

// QTEST_MAIN rather than the GUI-less variant, since the font database and painting need a
// QGuiApplication.
QTEST_MAIN(TstTheme)
#include "tst_theme.moc"
