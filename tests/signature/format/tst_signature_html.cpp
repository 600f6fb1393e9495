// The signature as mail HTML and plain text, its image sources, and the photo and logo
// shrunk for sending.
//
// The five templates at three sizes are compared byte for byte with golden files under
// data/golden (checked by hand against the format once). After a deliberate change of
// the format, SOVRA_WRITE_GOLDEN=1 writes them anew; read the difference before keeping it.
#include "TaskRunner.h"
#include "features/signature/SignatureHtml.h"

#include "BuildConfig.h"

#include <gumbo.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QUrl>

using namespace sovra;

namespace {

// Every text field and both image flags are set, and youtube is left empty, so output built from
// these fields shows how each field is handled. The name carries spaces at both ends;
// plainText_data expects them trimmed away.
SignatureFields fullFields()
{
    return SignatureFields({
        .name = QStringLiteral(" Nurlan Əliyev "),
        .title = QStringLiteral("Direktor"),
        .company = QStringLiteral("Nurlan Tikinti MMC"),
        .phone = QStringLiteral("+994 50 210 11 01"),
        .web = QStringLiteral("nurlan-tikinti.az"),
        .email = QStringLiteral("nurlan@nurlan-tikinti.az"),
        .address = QStringLiteral("Bakı, Nizami küç. 1"),
        .linkedin = QStringLiteral("linkedin.com/in/nurlan"),
        .instagram = QStringLiteral("https://instagram.com/nurlan.tikinti"),
        .youtube = QString(),
        .facebook = QStringLiteral("facebook.com/nurlantikinti"),
        .photo = true,
        .logo = true,
    });
}

// Each size gets its own theme, font and photo shape, so the fifteen golden files between them
// cover three themes, all three fonts and both photo shapes.
SignatureStyle styleFor(SignatureSize size)
{
    switch (size) {
    case SignatureSize::small:
        return SignatureStyle(QStringLiteral("coral"), size, SignatureFont::serif, PhotoShape::circle);
    case SignatureSize::medium:
        return SignatureStyle(QStringLiteral("green"), size, SignatureFont::sans, PhotoShape::rounded);
    case SignatureSize::large:
        // Large breaks out to the return after the switch, so the function returns a style on
        // every path.
        break;
    }
    return SignatureStyle(QStringLiteral("steel"), size, SignatureFont::modern, PhotoShape::circle);
}

// Takes the icon of each contact and each social the fields produce, so sending assets hold an
// image source for each icon those fields use. Duplicates merge in the set.
QSet<SignatureIcon> iconsOf(const SignatureFields &f)
{
    QSet<SignatureIcon> icons;
    for (const SignatureContact &c : f.contacts())
        icons << c.icon;
    for (const SignatureSocial &s : f.socials())
        icons << s.icon;
    return icons;
}

// Passes both image flags as true and a fixed host, so the golden files do not depend on the
// build's own mail-service host.
SignatureAssets sendingAssets(const SignatureFields &f, const SignatureStyle &style)
{
    return SignatureAssets::forSending(iconsOf(f), true, true, style.themeId(), QStringLiteral("mail.sovra.az"));
}

// Encodes to PNG in memory; the result is empty if saving fails, which the refusal rows can rely
// on as input that is not an image.
QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Returns a null image when the bytes do not decode, so a failed decode shows up as a size
// mismatch in the comparisons below.
QImage decoded(const QByteArray &bytes)
{
    QImage image;
    image.loadFromData(bytes, "PNG");
    return image;
}

// Bitwise CRC-32 with the reflected polynomial and a start and final XOR of all ones. PNG checks
// each chunk with this CRC, so a hand-built chunk needs it to look valid.
quint32 crc32(const QByteArray &data)
{
    quint32 c = 0xffffffffu;
    for (const char byte : data) {
        c ^= quint8(byte);
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xffffffffu;
}

// Builds one PNG chunk: a four-byte big-endian data length, then the type, the data, and the CRC.
// The CRC covers the type and the data but not the length.
QByteArray pngChunk(const char *type, const QByteArray &data)
{
    // Writes the most significant byte first, so 300 becomes the bytes 0, 0, 1, 44.
    auto be32 = [](quint32 v) {
        QByteArray out(4, '\0');
        for (int i = 0; i < 4; ++i)
            out[i] = char((v >> (24 - 8 * i)) & 0xff);
        return out;
    };
    const QByteArray typed = QByteArray(type) + data;
    return be32(quint32(data.size())) + typed + be32(crc32(typed));
}

/// A PNG of a few hundred bytes whose header announces `side` × `side` pixels.
QByteArray pngAnnouncing(quint32 side)
{
    // The header data starts with the width and then the height, each a four-byte big-endian
    // value, so the loop writes `side` twice.
    QByteArray ihdr;
    for (int i = 0; i < 2; ++i)
        for (int b = 3; b >= 0; --b)
            ihdr += char((side >> (8 * b)) & 0xff);
    // The remaining header fields are fixed. Only the two dimensions vary between rows.
    ihdr += QByteArray("\x08\x02\x00\x00\x00", 5);
    // qCompress puts a four-byte length ahead of its zlib stream. mid(4) drops that prefix and
    // leaves the bare zlib stream that an IDAT chunk holds. Sixty-four zero bytes are far fewer
    // than the announced size needs, so the file stays small whatever size it claims.
    const QByteArray zlib = qCompress(QByteArray(64, '\0')).mid(4);
    // The chunks follow the eight-byte PNG signature in the order header, data, end.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IDAT", zlib) + pngChunk("IEND", {});
}

// --- a small walk over gumbo's tree ------------------------------------------------------

struct Element
{
    // This is gumbo's normalized tag name, so tags compare in lower case, for example "a" and
    // "img".
    QString tag;
    // A QMap keeps its keys sorted, which lets the tests compare attribute lists such as {"href",
    // "style"} regardless of the order in the HTML.
    QMap<QString, QString> attributes;
};

// Walks the tree depth first and appends each element in document order. Text, comment and other
// non-element nodes are skipped along with anything below them. Gumbo adds the html, head and body
// elements itself, so they appear in the list as well.
void collect(const GumboNode *node, QList<Element> &out)
{
    if (node->type != GUMBO_NODE_ELEMENT)
        return;
    Element e;
    e.tag = QString::fromUtf8(gumbo_normalized_tagname(node->v.element.tag));
    const GumboVector &attrs = node->v.element.attributes;
    for (unsigned i = 0; i < attrs.length; ++i) {
        const auto *a = static_cast<const GumboAttribute *>(attrs.data[i]);
        // Gumbo gives values with entities already decoded, so an escaped quote reads back as a
        // plain quote inside the value.
        e.attributes.insert(QString::fromUtf8(a->name), QString::fromUtf8(a->value));
    }
    out << e;
    const GumboVector &children = node->v.element.children;
    for (unsigned i = 0; i < children.length; ++i)
        collect(static_cast<const GumboNode *>(children.data[i]), out);
}

// Parses the way a browser would, so an attribute that escaping failed to enclose would show up
// here as a separate attribute.
QList<Element> parseElements(const QString &html)
{
    const QByteArray utf8 = html.toUtf8();
    GumboOutput *output = gumbo_parse_with_options(&kGumboDefaultOptions, utf8.constData(), size_t(utf8.size()));
    QList<Element> out;
    collect(output->root, out);
    // The tree is freed only after collect has copied every name and value into QStrings, which
    // keeps the returned list valid.
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return out;
}

QList<Element> elementsNamed(const QList<Element> &all, const QString &tag)
{
    QList<Element> out;
    for (const Element &e : all) {
        if (e.tag == tag)
            out << e;
    }
    return out;
}

} // namespace

// The QtTest slots run in declaration order. Each slot with a _data partner runs once for each row
// that partner adds.
class SignatureHtmlTest : public QObject {
    Q_OBJECT
private slots:
    void scaledLengths_data();
    void scaledLengths();
    void minimalExact();
    void goldenTemplates_data();
    void goldenTemplates();
    void wrapperBox();
    void storedBodyHasNoImages();
    void proContactRows();
    void leftCellLogoMargin();
    void textsEscaped();
    void attributesCannotBeBrokenOut();
    void compactNameAlone();
    void unknownThemeIsGreen();
    void assetsForSending();
    void plainText_data();
    void plainText();
    void resize_data();
    void resize();
    void resizeSquareCutsTheMiddle();
    void resizeRefuses_data();
    void resizeRefuses();
    void resizeRunsAsynchronously();
};

void SignatureHtmlTest::scaledLengths_data()
{
    QTest::addColumn<double>("v");
    QTest::addColumn<int>("small");
    QTest::addColumn<int>("medium");
    QTest::addColumn<int>("large");
    // Each row matches v multiplied by 0.875 for small, 1 for medium and 1.15 for large, rounded
    // with halves going up. For 12.5 that gives 10.94 → 11, 12.5 → 13 and 14.375 → 14. For 96 it
    // gives 84, 96 and 110.4 → 110.
    const struct { double v; int s, m, l; } rows[] = {
        {2, 2, 2, 2},      {3, 3, 3, 3},      {4, 4, 4, 5},      {6, 5, 6, 7},      {8, 7, 8, 9},
        {9, 8, 9, 10},     {10, 9, 10, 12},   {11, 10, 11, 13},  {12, 11, 12, 14},  {12.5, 11, 13, 14},
        {13, 11, 13, 15},  {14, 12, 14, 16},  {15, 13, 15, 17},  {16, 14, 16, 18},  {18, 16, 18, 21},
        {20, 18, 20, 23},  {22, 19, 22, 25},  {24, 21, 24, 28},  {28, 25, 28, 32},  {56, 49, 56, 64},
        {64, 56, 64, 74},  {96, 84, 96, 110},
    };
    for (const auto &r : rows)
        QTest::addRow("%g", r.v) << r.v << r.s << r.m << r.l;
}

void SignatureHtmlTest::scaledLengths()
{
    QFETCH(double, v);
    QFETCH(int, small);
    QFETCH(int, medium);
    QFETCH(int, large);
    QCOMPARE(_scaled(v, SignatureSize::small), small);
    QCOMPARE(_scaled(v, SignatureSize::medium), medium);
    QCOMPARE(_scaled(v, SignatureSize::large), large);
    // _px is expected to give the same rounded number as _scaled, with "px" appended.
    QCOMPARE(_px(v, SignatureSize::large), QString::number(large) + QStringLiteral("px"));
}

void SignatureHtmlTest::minimalExact()
{
    // With one field and a default style and no assets, the exact output pins down the wrapper
    // box, the default sans font stack and the 14px bold name. The blank lines stand where the
    // sections with no content would go.
    const QString html = buildSignatureHtmlForSending(SignatureTemplateId::minimal, SignatureFields({.name = QStringLiteral("Name")}),
                                                      SignatureStyle(), SignatureAssets());
    QCOMPARE(html, QStringLiteral("<div class=\"sovra-signature\" style=\"background:#FFFFFF;padding:12px 16px;border-radius:12px;"
                                  "display:inline-block;\"><div style=\"font-family:-apple-system,BlinkMacSystemFont,'Segoe UI',"
                                  "Roboto,Helvetica,Arial,sans-serif;\">\n\n<div style=\"font-size:14px;font-weight:700;"
                                  "color:#0B1F17;\">Name</div>\n\n\n\n</div></div>"));
}

void SignatureHtmlTest::goldenTemplates_data()
{
    QTest::addColumn<SignatureTemplateId>("templateId");
    QTest::addColumn<SignatureSize>("size");
    for (const SignatureTemplateId t : allSignatureTemplates())
        for (const SignatureSize s : allSignatureSizes())
            QTest::addRow("%s-%s", qPrintable(nameOf(t)), qPrintable(nameOf(s))) << t << s;
}

void SignatureHtmlTest::goldenTemplates()
{
    QFETCH(SignatureTemplateId, templateId);
    QFETCH(SignatureSize, size);
    const SignatureFields fields = fullFields();
    const SignatureStyle style = styleFor(size);
    const QByteArray html = buildSignatureHtmlForSending(templateId, fields, style, sendingAssets(fields, style)).toUtf8();
    const QString path = QStringLiteral(SOVRA_TEST_DATA "/golden/%1-%2.html").arg(nameOf(templateId), nameOf(size));
    // In write mode the file is replaced and the row is reported as skipped rather than passed, so
    // a run that only writes goldens cannot be mistaken for a check.
    if (qEnvironmentVariableIntValue("SOVRA_WRITE_GOLDEN") == 1) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(html);
        QSKIP("golden file written");
    }
    QFile in(path);
    QVERIFY2(in.open(QIODevice::ReadOnly), qPrintable(path));
    // The comparison is on UTF-8 bytes, so a change in escaping or whitespace, or in the encoding
    // of "Ə" and "ı", fails here.
    QCOMPARE(html, in.readAll());
}

void SignatureHtmlTest::wrapperBox()
{
    const QString box = QStringLiteral("<div class=\"sovra-signature\" style=\"background:#FFFFFF;padding:12px 16px;"
                                       "border-radius:12px;display:inline-block;\">");
    for (const SignatureTemplateId t : allSignatureTemplates()) {
        const QString html = buildSignatureHtmlForSending(t, fullFields(), SignatureStyle(), SignatureAssets());
        // Pro and card are expected to open with a wrapper that has only the class and no inline
        // box style. Every other template opens with the white padded rounded box.
        const bool boxed = t != SignatureTemplateId::pro && t != SignatureTemplateId::card;
        QVERIFY2(html.startsWith(boxed ? box : QStringLiteral("<div class=\"sovra-signature\"><")), qPrintable(nameOf(t)));
        QVERIFY(html.endsWith(QStringLiteral("</div>")));
    }
}

void SignatureHtmlTest::storedBodyHasNoImages()
{
    const SignatureFields fields = fullFields();
    for (const SignatureTemplateId t : allSignatureTemplates()) {
        const QString body = buildSignatureHtml(t, fields, SignatureStyle());
        const QString meta = _encodeMeta(t, fields, SignatureStyle());
        // The stored body is the encoded metadata, one newline, and then exactly the sending HTML
        // built with empty assets.
        QVERIFY(body.startsWith(meta + u'\n'));
        QCOMPARE(body.mid(meta.size() + 1), buildSignatureHtmlForSending(t, fields, SignatureStyle(), SignatureAssets()));
        QVERIFY2(!body.contains(QStringLiteral("<img")), qPrintable(nameOf(t)));
        // Decoding the stored body is expected to give back the fields as transformed by
        // copyWith(QString()).
        QCOMPARE(tryDecodeSignature(body)->fields, fields.copyWith(QString()));
        if (t != SignatureTemplateId::compact) {
            // Social links fall back to the network's name in the accent colour.
            QVERIFY(body.contains(QStringLiteral("<span style=\"color:#16A45F;font-size:12px;\">linkedin</span>")));
        }
    }
    // With no icon sources, pro is expected to emit none of the icon cells that use this padding.
    QVERIFY(!buildSignatureHtml(SignatureTemplateId::pro, fields, SignatureStyle()).contains(QStringLiteral("padding-right:8px;vertical-align:middle;")));
}

void SignatureHtmlTest::proContactRows()
{
    const SignatureFields three({.name = QStringLiteral("N"),
                                 .phone = QStringLiteral("1"),
                                 .web = QStringLiteral("w.az"),
                                 .email = QStringLiteral("e@w.az")});
    const QString html = buildSignatureHtmlForSending(SignatureTemplateId::pro, three, SignatureStyle(), SignatureAssets());
    // With three contacts laid out two per row, two rows open with the left cell padded 24px on
    // the right.
    QCOMPARE(html.count(QStringLiteral("<tr><td style=\"padding:3px 24px 3px 0;\">")), 2);
    // The odd third contact leaves the right cell of the last row empty.
    QVERIFY(html.contains(QStringLiteral("</td><td style=\"padding:3px 0;\"></td></tr></table>")));
    // A row of a contact without link keeps its text unlinked.
    const QString withAddress = buildSignatureHtmlForSending(
        SignatureTemplateId::pro, SignatureFields({.address = QStringLiteral("Bakı")}), SignatureStyle(), SignatureAssets());
    QVERIFY(withAddress.contains(QStringLiteral("line-height:1.4;\">Bakı</td>")));
}

void SignatureHtmlTest::leftCellLogoMargin()
{
    // The constructor takes a photo source, then a logo source, then a map of icon sources.
    const SignatureAssets both(QStringLiteral("p.png"), QStringLiteral("l.png"), {});
    const QString logoOnly = buildSignatureHtmlForSending(
        SignatureTemplateId::classic, SignatureFields({.name = QStringLiteral("N"), .logo = true}), SignatureStyle(), both);
    // With the logo alone it sits at margin-top 0 in the left cell, 56px wide, with no fixed
    // height.
    QVERIFY(logoOnly.contains(QStringLiteral("<td style=\"padding-right:14px;vertical-align:top;\"><div style=\"margin-top:0;\"><img src=\"l.png\" width=\"56\" style=\"width:56px;max-width:56px;height:auto;display:block;border:0;\" alt=\"\" /></div></td>")));
    const QString photoAndLogo = buildSignatureHtmlForSending(
        SignatureTemplateId::card, SignatureFields({.name = QStringLiteral("N"), .photo = true, .logo = true}),
        SignatureStyle().copyWith({.size = SignatureSize::large}), both);
    // At large size the photo is 74px, which matches the large column of the 64 row in
    // scaledLengths_data. The logo below it gets a 12px top margin.
    QVERIFY(photoAndLogo.contains(QStringLiteral("<img src=\"p.png\" width=\"74\" height=\"74\" style=\"width:74px;height:74px;display:block;border:0;border-radius:14px;\" alt=\"\" /><div style=\"margin-top:12px;\">")));
    // Flags without sources, or sources without flags, draw nothing.
    const QString none = buildSignatureHtmlForSending(SignatureTemplateId::pro, SignatureFields({.name = QStringLiteral("N")}),
                                                      SignatureStyle(), both);
    QVERIFY(!none.contains(QStringLiteral("<img")));
    QVERIFY(!none.contains(QStringLiteral("vertical-align:top;\"><")));
}

void SignatureHtmlTest::textsEscaped()
{
    const SignatureFields f({.name = QStringLiteral("A<b>&B"),
                             .title = QStringLiteral("x > y"),
                             .company = QStringLiteral("R&D \"Q\""),
                             .phone = QStringLiteral("<1>"),
                             .address = QStringLiteral("a&b")});
    // Every template is expected to escape <, > and & in each text field.
    for (const SignatureTemplateId t : allSignatureTemplates()) {
        const QString html = buildSignatureHtmlForSending(t, f, SignatureStyle(), SignatureAssets());
        QVERIFY2(html.contains(QStringLiteral("A&lt;b&gt;&amp;B")), qPrintable(nameOf(t)));
        QVERIFY(html.contains(QStringLiteral("x &gt; y")));
        // Text nodes keep quotation marks as they are.
        QVERIFY(html.contains(QStringLiteral("R&amp;D \"Q\"")));
        QVERIFY(html.contains(QStringLiteral("&lt;1&gt;")));
        QVERIFY(html.contains(QStringLiteral("a&amp;b")));
        QVERIFY(!html.contains(QStringLiteral("<b>&")));
    }
    // _esc leaves both kinds of quote as they are. It also escapes an & that already starts an
    // entity, so "&amp;" becomes "&amp;amp;".
    QCOMPARE(_esc(QStringLiteral("<a href=\"x\">&amp;'")), QStringLiteral("&lt;a href=\"x\"&gt;&amp;amp;'"));
    // _attr additionally turns " into &quot; and ' into &#39;, so neither kind of quote can close
    // an attribute value.
    QCOMPARE(_attr(QStringLiteral("<a href=\"x\">&'")), QStringLiteral("&lt;a href=&quot;x&quot;&gt;&amp;&#39;"));
}

void SignatureHtmlTest::attributesCannotBeBrokenOut()
{
    // The text tries to close an href value and start an event attribute. The check below only
    // passes if it stays inside the value.
    const QString attack = QStringLiteral("\" onmouseover=\"x");
    const SignatureFields f({.name = QStringLiteral("N"),
                             .web = QStringLiteral("site.az") + attack,
                             .linkedin = attack,
                             .facebook = QStringLiteral("fb.com/x' onclick='y"),
                             .photo = true,
                             .logo = true});
    // Image and icon sources get the same quote test as the links, using both double and single
    // quotes.
    const SignatureAssets assets(QStringLiteral("cid:p\" onerror=\"z"), QStringLiteral("cid:l' onerror='z"),
                                 {{SignatureIcon::web, QStringLiteral("https://h/sig/green/web.png\" onload=\"z")},
                                  {SignatureIcon::linkedin, QStringLiteral("https://h/sig/green/linkedin.png")}});
    for (const SignatureTemplateId t : allSignatureTemplates()) {
        const QList<Element> all = parseElements(buildSignatureHtmlForSending(t, f, SignatureStyle(), assets));
        for (const Element &e : all) {
            for (auto it = e.attributes.cbegin(); it != e.attributes.cend(); ++it)
                QVERIFY2(!it.key().startsWith(QStringLiteral("on")), qPrintable(nameOf(t) + u' ' + e.tag + u' ' + it.key()));
        }
        const QList<Element> links = elementsNamed(all, QStringLiteral("a"));
        QStringList hrefs;
        for (const Element &a : links) {
            // Each link is expected to carry exactly an href and a style.
            QCOMPARE(a.attributes.keys(), QStringList({"href", "style"}));
            hrefs << a.attributes.value(QStringLiteral("href"));
        }
        if (t == SignatureTemplateId::compact)
            continue; // one line of text: no links, no images but the logo
        QVERIFY2(hrefs.contains(QStringLiteral("https://") + attack), qPrintable(nameOf(t)));
        QVERIFY(hrefs.contains(QStringLiteral("https://fb.com/x' onclick='y")));
        if (t == SignatureTemplateId::pro)
            QVERIFY(hrefs.contains(QStringLiteral("https://site.az") + attack));
        for (const Element &img : elementsNamed(all, QStringLiteral("img"))) {
            const QStringList keys = img.attributes.keys();
            // A photo has a height, while a logo or icon has only a width. Any other attribute set
            // fails.
            QVERIFY2(keys == QStringList({"alt", "height", "src", "style", "width"}) || keys == QStringList({"alt", "src", "style", "width"}),
                     qPrintable(keys.join(u',')));
        }
    }
}

void SignatureHtmlTest::compactNameAlone()
{
    // Although a photo flag, a photo source, a linkedin value and an icon source are all present,
    // compact is expected to show only the bold name: no photo, no icon, no link.
    const QString html = buildSignatureHtmlForSending(
        SignatureTemplateId::compact,
        SignatureFields({.name = QStringLiteral("Ad"), .linkedin = QStringLiteral("in/x"), .photo = true}), SignatureStyle(),
        SignatureAssets(QStringLiteral("cid:sig-photo"), std::nullopt, {{SignatureIcon::linkedin, QStringLiteral("i.png")}}));
    QCOMPARE(html, QStringLiteral("<div class=\"sovra-signature\" style=\"background:#FFFFFF;padding:12px 16px;border-radius:12px;"
                                  "display:inline-block;\"><table cellpadding=\"0\" cellspacing=\"0\" border=\"0\" "
                                  "style=\"font-family:-apple-system,BlinkMacSystemFont,'Segoe UI',Roboto,Helvetica,Arial,"
                                  "sans-serif;\"><tr>\n\n<td style=\"vertical-align:middle;font-size:13px;color:#0B1F17;\">"
                                  "<b>Ad</b></td>\n</tr></table></div>"));
}

void SignatureHtmlTest::unknownThemeIsGreen()
{
    const SignatureFields f = fullFields();
    // An unknown theme id is expected to fall back to green everywhere: in the border colour, in
    // the icon URL path, and nowhere echoed back.
    const SignatureStyle unknown = SignatureStyle().copyWith({.themeId = QStringLiteral("turquoise")});
    const QString html = buildSignatureHtmlForSending(SignatureTemplateId::classic, f, unknown, sendingAssets(f, unknown));
    QVERIFY(html.contains(QStringLiteral("border-left:3px solid #16A45F;")));
    QVERIFY(html.contains(QStringLiteral("https://mail.sovra.az/sig/green/linkedin.png")));
    QVERIFY(!html.contains(QStringLiteral("turquoise")));
}

void SignatureHtmlTest::assetsForSending()
{
    // The first flag gives the logo and the second gives the photo. Here false, true yields only
    // cid:sig-photo.
    const SignatureAssets a = SignatureAssets::forSending({SignatureIcon::phone, SignatureIcon::youtube}, false, true,
                                                          QStringLiteral("gold"), QStringLiteral("127.0.0.1:18080"));
    QCOMPARE(a.photoSource(), std::optional<QString>(QStringLiteral("cid:sig-photo")));
    QCOMPARE(a.logoSource(), std::optional<QString>());
    QCOMPARE(a.iconSources(), (QMap<SignatureIcon, QString>{
                                  {SignatureIcon::phone, QStringLiteral("https://127.0.0.1:18080/sig/gold/phone.png")},
                                  {SignatureIcon::youtube, QStringLiteral("https://127.0.0.1:18080/sig/gold/youtube.png")}}));
    // With true, false only cid:sig-logo is set. With no icons the map stays empty.
    const SignatureAssets b = SignatureAssets::forSending({}, true, false, QStringLiteral("x"));
    QCOMPARE(b.logoSource(), std::optional<QString>(QStringLiteral("cid:sig-logo")));
    QVERIFY(!b.photoSource());
    QVERIFY(b.iconSources().isEmpty());

    // The build's own mail-service host, with its port when the address names one.
    const QUrl base(QString::fromUtf8(build::kMailBase));
    // The port is appended only when the URL names one, because QUrl::port() returns -1 otherwise.
    const QString expected = base.host() + (base.port() >= 0 ? u':' + QString::number(base.port()) : QString());
    QCOMPARE(SignatureAssets::mailServiceHost(), expected);
    // Leaving out the host argument is expected to fall back to mailServiceHost().
    QCOMPARE(SignatureAssets::forSending({SignatureIcon::mail}, false, false, QStringLiteral("blue")).iconSources().value(SignatureIcon::mail),
             QStringLiteral("https://") + expected + QStringLiteral("/sig/blue/mail.png"));
}

void SignatureHtmlTest::plainText_data()
{
    QTest::addColumn<SignatureFields>("fields");
    QTest::addColumn<QString>("text");
    QTest::newRow("full") << fullFields()
                          << QStringLiteral("Nurlan Əliyev\nDirektor · Nurlan Tikinti MMC\n+994 50 210 11 01 | "
                                            "nurlan@nurlan-tikinti.az | nurlan-tikinti.az | Bakı, Nizami küç. 1\n"
                                            "https://linkedin.com/in/nurlan | https://instagram.com/nurlan.tikinti | "
                                            "https://facebook.com/nurlantikinti");
    // An empty name still leaves its line, so a lone company gives "\n" followed by the trimmed
    // "C" with no separator.
    QTest::newRow("only company") << SignatureFields({.company = QStringLiteral(" C ")}) << QStringLiteral("\nC");
    QTest::newRow("nothing") << SignatureFields() << QString();
    // Plain text keeps markup characters unescaped, and a social that already has a scheme in
    // upper case is kept unchanged.
    QTest::newRow("not escaped") << SignatureFields({.name = QStringLiteral("<A & B>"), .youtube = QStringLiteral("HTTP://y")})
                                 << QStringLiteral("<A & B>\nHTTP://y");
}

void SignatureHtmlTest::plainText()
{
    QFETCH(SignatureFields, fields);
    QFETCH(QString, text);
    QCOMPARE(buildSignaturePlainText(fields), text);
}

void SignatureHtmlTest::resize_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<bool>("square");
    QTest::addColumn<QSize>("result");
    // Square mode always gives 192 by 192: 400 by 300 is cut to a square, and 60 by 90 is
    // enlarged.
    QTest::newRow("square 400x300") << QSize(400, 300) << true << QSize(192, 192);
    QTest::newRow("square small, enlarged") << QSize(60, 90) << true << QSize(192, 192);
    // Without square the image keeps its aspect ratio, is scaled to fit within 192 by 192, and is
    // never enlarged. For example 300 by 600 becomes 96 by 192, and 1000 by 250 becomes 192 by 48.
    QTest::newRow("100x80 kept") << QSize(100, 80) << false << QSize(100, 80);
    QTest::newRow("300x600 halved") << QSize(300, 600) << false << QSize(96, 192);
    QTest::newRow("wide 1000x250") << QSize(1000, 250) << false << QSize(192, 48);
    QTest::newRow("192x192 kept") << QSize(192, 192) << false << QSize(192, 192);
}

void SignatureHtmlTest::resize()
{
    QFETCH(QSize, source);
    QFETCH(bool, square);
    QFETCH(QSize, result);
    QImage image(source, QImage::Format_RGB32);
    image.fill(QColor(0x2F, 0x80, 0xED));
    // Each size is run from both a PNG and a JPEG source. The output is always expected to be PNG.
    for (const QByteArray &format : {QByteArray("PNG"), QByteArray("JPEG")}) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&buffer, format.constData()));
        const std::optional<QByteArray> out = resizeImageNow(bytes, square);
        QVERIFY2(out.has_value(), format.constData());
        QVERIFY(out->startsWith("\x89PNG"));
        const QImage back = decoded(*out);
        QCOMPARE(back.size(), result);
        const QColor middle = back.pixelColor(back.width() / 2, back.height() / 2);
        // The tolerance of 8 allows for JPEG loss in the source colour.
        QVERIFY(qAbs(middle.blue() - 0xED) < 8 && qAbs(middle.red() - 0x2F) < 8);
    }
}

void SignatureHtmlTest::resizeSquareCutsTheMiddle()
{
    // 400 x 300: red, green and blue bands; decoded at 256 x 192 the middle 192 columns
    // (32 to 224) hold only the green band.
    QImage image(400, 300, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, 40, 300, Qt::red);
    p.fillRect(40, 0, 320, 300, Qt::green);
    p.fillRect(360, 0, 40, 300, Qt::blue);
    p.end();
    const std::optional<QByteArray> out = resizeImageNow(png(image), true);
    QVERIFY(out.has_value());
    const QImage back = decoded(*out);
    QCOMPARE(back.size(), QSize(192, 192));
    // Output column 0 corresponds to column 32 of the 256-wide scaled image, which is column 50 of
    // the source and inside the green band. Column 191 corresponds to source column 348, still
    // before the blue band starts at 360.
    for (const int x : {0, 5, 96, 186, 191}) {
        const QColor c = back.pixelColor(x, 96);
        QVERIFY2(c.green() > 200 && c.red() < 40 && c.blue() < 40, qPrintable(QStringLiteral("x=%1 %2").arg(x).arg(c.name())));
    }
}

void SignatureHtmlTest::resizeRefuses_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("this is not an image at all");
    // The first 60 bytes keep the signature and the 33-byte start of the file that holds the
    // header, but cut off the image data.
    QTest::newRow("truncated PNG") << png(QImage(50, 50, QImage::Format_RGB32)).left(60);
    // These files are a few hundred bytes, yet their headers claim huge images. Refusing them
    // means the size is checked from the header before any pixels are allocated.
    QTest::newRow("announces 100000x100000") << pngAnnouncing(100000);
    // Even 8000 per side is expected to be refused, so any size limit lies below that.
    QTest::newRow("announces 8000x8000") << pngAnnouncing(8000);
}

void SignatureHtmlTest::resizeRefuses()
{
    QFETCH(QByteArray, bytes);
    // Each refusal must happen in both modes, because square and fitted resizing may take
    // different paths.
    QVERIFY(!resizeImageNow(bytes, false).has_value());
    QVERIFY(!resizeImageNow(bytes, true).has_value());
}

void SignatureHtmlTest::resizeRunsAsynchronously()
{
    QImage image(300, 600, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    // Called without the square flag, the result is expected to match the synchronous "300x600
    // halved" row.
    const std::optional<QByteArray> out = testing::await(resizeImage(png(image)));
    QVERIFY(out.has_value());
    QCOMPARE(decoded(*out).size(), QSize(96, 192));
    // A failed decode comes back as an empty optional through the asynchronous path too.
    QVERIFY(!testing::await(resizeImage(QByteArray("nope"), true)).has_value());
}

QTEST_MAIN(SignatureHtmlTest)
#include "tst_signature_html.moc"
