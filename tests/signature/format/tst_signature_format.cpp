// The signature model and its marker: reading stored bodies, the exact JSON the writer
// produces, write–read round trips, and the derived contact and social lists.
#include "DemoState.h"
#include "features/signature/SignatureModel.h"

#include <QColor>
#include <QRegularExpression>
#include <QTest>

using namespace sovra;

namespace {

// Wraps raw JSON bytes in the stored-signature marker: the prefix, then the Base64 of the bytes,
// then the closing comment. This is the same shape `_encodeMeta` produces, as exactJsonAndMarker
// checks, so the decode tests can feed any hand-written JSON.
QString marker(const QByteArray &json)
{
    return QStringLiteral("<!--sovra-sig:") + QString::fromLatin1(json.toBase64()) + QStringLiteral("-->");
}

// Puts the payload between prefix and end without encoding it, so rows can hold Base64 that is
// malformed on purpose.
QString markerOfRaw(const QString &payload) { return QStringLiteral("<!--sovra-sig:") + payload + QStringLiteral("-->"); }

// Field values chosen to stress the writer: surrounding spaces, quotes, a backslash, tab, newline
// and a U+0001 control character, an emoji, HTML-like text containing the comment end, and an
// empty YouTube value. The email is set only to show the writer leaves it out of the JSON.
SignatureFields richFields()
{
    return SignatureFields({
        .name = QStringLiteral("  Nurlan \"Nuri\" Əliyev  "),
        .title = QStringLiteral("Baş mühəndis\\direktor"),
        .company = QStringLiteral("A & B <MMC> -->"),
        .phone = QStringLiteral("+994 (50) 210-11-01"),
        .web = QStringLiteral("nurlan-tikinti.az"),
        .email = QStringLiteral("dropped@example.az"),
        .address = QStringLiteral("Bakı,\tNizami küç. 1\nmənzil 2\x01"),
        .linkedin = QStringLiteral("linkedin.com/in/nurlan"),
        .instagram = QStringLiteral("😀 insta"),
        .youtube = QStringLiteral(""),
        .facebook = QStringLiteral("fb.com/nt"),
        .photo = true,
        .logo = false,
    });
}

} // namespace

// Exercises the free functions `tryDecodeSignature`, `_encodeMetaJson`, `_encodeMeta` and `_href`,
// and the value types' accessors, on inputs built by the helpers above.
class SignatureFormatTest : public QObject {
    Q_OBJECT
private slots:
    void decodeRejects_data();
    void decodeRejects();
    void decodeReadsValues_data();
    void decodeReadsValues();
    void emptyObjectDecodesToDefaults();
    void leadingWhiteSpaceAndTrailingHtml();
    void exactJsonAndMarker();
    void roundTrip();
    void writerKeepsKeyOrderAndUtf8();
    void themes();
    void styleCopyWith();
    void contactsAndSocials();
    void hrefKeepsAnySchemeCase_data();
    void hrefKeepsAnySchemeCase();
    void demoSignaturesDecode();
};

// Every row must decode to no value. The marker has to open the body, the prefix is matched
// case-sensitively, and the payload must be strict Base64 with no spaces or non-ASCII. The decoded
// bytes must be UTF-8 with no overlong forms or byte-order mark, and the JSON must be a complete
// object.
void SignatureFormatTest::decodeRejects_data()
{
    QTest::addColumn<QString>("body");
    QTest::newRow("plain text") << QStringLiteral("Nurlan Əliyev\nDirektor");
    QTest::newRow("text before the marker") << (QStringLiteral("Hi ") + marker("{}"));
    QTest::newRow("no end") << QStringLiteral("<!--sovra-sig:e30=");
    QTest::newRow("empty payload") << QStringLiteral("<!--sovra-sig:-->");
    QTest::newRow("not base64") << markerOfRaw(QStringLiteral("e30*"));
    QTest::newRow("space inside base64") << markerOfRaw(QStringLiteral("e3 0="));
    QTest::newRow("non-ASCII in base64") << markerOfRaw(QStringLiteral("e30=ə"));
    QTest::newRow("not UTF-8") << marker(QByteArray("{\"n\":\"\xff\xfe\"}"));
    QTest::newRow("overlong UTF-8") << marker(QByteArray("{\"n\":\"\xc0\xaf\"}"));
    QTest::newRow("byte-order mark") << marker(QByteArray("\xef\xbb\xbf{}"));
    QTest::newRow("not JSON") << marker("hello");
    QTest::newRow("JSON array") << marker("[1,2]");
    QTest::newRow("JSON text") << marker("\"x\"");
    QTest::newRow("truncated JSON") << marker("{\"n\":\"a\"");
    QTest::newRow("other comment") << QStringLiteral("<!--sovra-signature:e30=-->");
    QTest::newRow("prefix in other case") << QStringLiteral("<!--SOVRA-SIG:e30=-->");
}

void SignatureFormatTest::decodeRejects()
{
    QFETCH(QString, body);
    // A rejected body yields an empty optional, never a defaulted signature.
    QVERIFY(!tryDecodeSignature(body).has_value());
}

// Each row gives JSON and the values expected after decoding. A key that is absent or has the
// wrong type gives the default: classic template, empty texts, no photo, green, medium, sans,
// rounded.
void SignatureFormatTest::decodeReadsValues_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("templateName");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<bool>("photo");
    QTest::addColumn<QString>("themeId");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("font");
    QTest::addColumn<QString>("shape");

    // Every key present with a valid value is read as given.
    QTest::newRow("all named") << QByteArray(R"({"t":"card","n":"A","p":"1","ph":true,"th":"steel","sz":"large","fn":"serif","ps":"circle"})")
                               << "card" << "A" << "1" << true << "steel" << "large" << "serif" << "circle";
    // Template names match case-sensitively, so "PRO" falls back to classic.
    QTest::newRow("template in other case") << QByteArray(R"({"t":"PRO"})") << "classic" << "" << "" << false << "green"
                                            << "medium" << "sans" << "rounded";
    QTest::newRow("template not a text") << QByteArray(R"({"t":1})") << "classic" << "" << "" << false << "green"
                                         << "medium" << "sans" << "rounded";
    // Choice keys need their exact lower-case text. A number size, "Serif", null and the text
    // "true" for the photo flag all fall back to defaults.
    QTest::newRow("number size, text true") << QByteArray(R"({"sz":5,"fn":"Serif","ps":null,"ph":"true"})") << "classic"
                                            << "" << "" << false << "green" << "medium" << "sans" << "rounded";
    // Text keys take numbers and booleans as their printed form: 5 becomes "5", true becomes
    // "true", and theme 7 becomes "7".
    QTest::newRow("numbers and booleans as texts") << QByteArray(R"({"n":5,"p":true,"th":7})") << "classic" << "5"
                                                   << "true" << false << "7" << "medium" << "sans" << "rounded";
    // Fractions keep their shortest printed form: 2.5 gives "2.5" and -0.125 gives "-0.125".
    QTest::newRow("fractional number") << QByteArray(R"({"n":2.5,"p":-0.125})") << "classic" << "2.5" << "-0.125"
                                       << false << "green" << "medium" << "sans" << "rounded";
    QTest::newRow("nulls") << QByteArray(R"({"n":null,"th":null})") << "classic" << "" << "" << false << "green"
                           << "medium" << "sans" << "rounded";
    // The theme id is stored as written, even if no theme has it; only drawing falls back (see
    // below).
    QTest::newRow("unknown theme kept") << QByteArray(R"({"th":"purple"})") << "classic" << "" << "" << false << "purple"
                                        << "medium" << "sans" << "rounded";
    // An empty theme id is also kept rather than replaced by green.
    QTest::newRow("empty theme kept") << QByteArray(R"({"th":""})") << "classic" << "" << "" << false << ""
                                      << "medium" << "sans" << "rounded";
    // The version key is ignored on reading, and "ph":1 is not a JSON boolean, so the photo stays
    // false.
    QTest::newRow("version not read") << QByteArray(R"({"v":"x","t":"minimal","ph":1})") << "minimal" << "" << ""
                                      << false << "green" << "medium" << "sans" << "rounded";
}

void SignatureFormatTest::decodeReadsValues()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, templateName);
    QFETCH(QString, name);
    QFETCH(QString, phone);
    QFETCH(bool, photo);
    QFETCH(QString, themeId);
    QFETCH(QString, size);
    QFETCH(QString, font);
    QFETCH(QString, shape);

    // Each row's JSON is wrapped by `marker`, so only the JSON content varies between rows.
    const auto d = tryDecodeSignature(marker(json));
    QVERIFY(d.has_value());
    QCOMPARE(nameOf(d->templateId), templateName);
    QCOMPARE(d->fields.name(), name);
    QCOMPARE(d->fields.phone(), phone);
    QCOMPARE(d->fields.photo(), photo);
    QCOMPARE(d->style.themeId(), themeId);
    QCOMPARE(nameOf(d->style.size()), size);
    QCOMPARE(nameOf(d->style.font()), font);
    QCOMPARE(nameOf(d->style.photoShape()), shape);
    // Whatever id is kept, an unknown one draws green.
    if (!QStringList{"green", "blue", "coral", "mauve", "olive", "gold", "maroon", "steel"}.contains(themeId))
        QCOMPARE(d->style.theme().id(), QStringLiteral("green"));
}

// `{}` is a valid signature whose every value is the default. The second style comparison spells
// out what the default style holds.
void SignatureFormatTest::emptyObjectDecodesToDefaults()
{
    const auto d = tryDecodeSignature(marker("{}"));
    QVERIFY(d.has_value());
    QCOMPARE(d->templateId, SignatureTemplateId::classic);
    QCOMPARE(d->style, SignatureStyle());
    QCOMPARE(d->style, SignatureStyle(QStringLiteral("green"), SignatureSize::medium, SignatureFont::sans, PhotoShape::rounded));
    QCOMPARE(d->fields, SignatureFields());
}

// Whitespace, including CR and LF, may come before the marker. Only the first marker is read; the
// HTML after it, a second marker and a stray comment end are all ignored.
void SignatureFormatTest::leadingWhiteSpaceAndTrailingHtml()
{
    const QString body = QStringLiteral(" \n\t\r\n") + marker(R"({"t":"pro","n":"A"})")
        + QStringLiteral("\n<div><!--sovra-sig:e30=--> --> <b>not read</b></div>");
    const auto d = tryDecodeSignature(body);
    QVERIFY(d.has_value());
    QCOMPARE(d->templateId, SignatureTemplateId::pro);
    QCOMPARE(d->fields.name(), QStringLiteral("A"));
}

void SignatureFormatTest::exactJsonAndMarker()
{
    // The writer's exact output for defaults: no spaces, fixed key order, version 2 first, and no
    // email key.
    const QByteArray expected =
        R"({"v":2,"t":"classic","n":"","ti":"","c":"","p":"","w":"","adr":"","li":"","ig":"","yt":"","fb":"","ph":false,"lg":false,"th":"green","sz":"medium","fn":"sans","ps":"rounded"})";
    QCOMPARE(_encodeMetaJson(SignatureTemplateId::classic, SignatureFields(), SignatureStyle()), expected);
    // `_encodeMeta` is the marker built around the Base64 of that same JSON.
    QCOMPARE(_encodeMeta(SignatureTemplateId::classic, SignatureFields(), SignatureStyle()),
             QStringLiteral("<!--sovra-sig:") + QString::fromLatin1(expected.toBase64()) + QStringLiteral("-->"));
}

// Writes and reads back every template with three styles, one with a theme id containing quotes,
// and appends HTML to show trailing content is ignored.
void SignatureFormatTest::roundTrip()
{
    const SignatureFields fields = richFields();
    for (const SignatureTemplateId t : allSignatureTemplates()) {
        for (const SignatureStyle &style :
             {SignatureStyle(), SignatureStyle(QStringLiteral("maroon"), SignatureSize::large, SignatureFont::modern, PhotoShape::circle),
              SignatureStyle(QStringLiteral("my \"own\" colour"), SignatureSize::small, SignatureFont::serif, PhotoShape::rounded)}) {
            const auto d = tryDecodeSignature(_encodeMeta(t, fields, style) + QStringLiteral("\n<table></table>"));
            QVERIFY(d.has_value());
            QCOMPARE(d->templateId, t);
            QCOMPARE(d->style, style);
            // The email is not stored, so the decoded fields equal the originals with the email
            // cleared through `copyWith`.
            QCOMPARE(d->fields, fields.copyWith(QString()));
        }
    }
}

void SignatureFormatTest::writerKeepsKeyOrderAndUtf8()
{
    const QByteArray json = _encodeMetaJson(SignatureTemplateId::pro, richFields(), SignatureStyle());
    QVERIFY(json.startsWith(R"({"v":2,"t":)"));
    QStringList keys;
    // Captures a lower-case key that follows the opening brace or a comma and precedes a colon.
    const QRegularExpression key(QStringLiteral(R"re((?:^\{|,)"([a-z]+)":)re"));
    // Keys are found only outside strings: every text value here is escaped, so a key
    // pattern inside one would have to follow an unescaped quote.
    for (auto it = key.globalMatch(QString::fromUtf8(json)); it.hasNext();)
        keys << it.next().captured(1);
    QCOMPARE(keys, QStringList({"v", "t", "n", "ti", "c", "p", "w", "adr", "li", "ig", "yt", "fb", "ph", "lg", "th", "sz",
                                "fn", "ps"}));
    // Non-ASCII stays itself; quotation mark, backslash and control characters are escaped.
    QVERIFY(json.contains("Əliyev"));
    QVERIFY(json.contains("😀"));
    QVERIFY(json.contains(R"(\"Nuri\")"));
    QVERIFY(json.contains(R"(mühəndis\\direktor)"));
    QVERIFY(json.contains(R"(Bakı,\tNizami küç. 1\nmənzil 2\u0001)"));
    // The email never reaches the JSON.
    QVERIFY(!json.contains("dropped@example.az"));
    // No space appears before a colon, so the output stays compact.
    QVERIFY(!json.contains(' ' + QByteArray(":")));
}

void SignatureFormatTest::themes()
{
    // Eight themes, with green first. `byId` matches ids case-sensitively, so "Coral" and an empty
    // id both give green.
    const QList<SignatureTheme> &all = SignatureTheme::all();
    QCOMPARE(all.size(), 8);
    QCOMPARE(all.first().id(), QStringLiteral("green"));
    QCOMPARE(all.last().hex(), QStringLiteral("#2B7A9E"));
    QCOMPARE(SignatureTheme::byId(QStringLiteral("coral")).hex(), QStringLiteral("#F2634F"));
    QCOMPARE(SignatureTheme::byId(QStringLiteral("Coral")).id(), QStringLiteral("green"));
    QCOMPARE(SignatureTheme::byId(QString()).id(), QStringLiteral("green"));
    QCOMPARE(SignatureTheme::byId(QStringLiteral("maroon")).color(), QColor(0x7B, 0x1E, 0x1E, 0xFF));
    // A style with an unknown id draws with the fallback theme's hex.
    QCOMPARE(SignatureStyle(QStringLiteral("nope"), SignatureSize::small, SignatureFont::sans, PhotoShape::circle).theme().hex(),
             QStringLiteral("#16A45F"));
}

void SignatureFormatTest::styleCopyWith()
{
    // `copyWith` changes only the members it is given, and an empty set returns an equal style.
    const SignatureStyle base(QStringLiteral("blue"), SignatureSize::small, SignatureFont::serif, PhotoShape::circle);
    QCOMPARE(base.copyWith({}), base);
    QCOMPARE(base.copyWith({.size = SignatureSize::large}),
             SignatureStyle(QStringLiteral("blue"), SignatureSize::large, SignatureFont::serif, PhotoShape::circle));
    QCOMPARE(base.copyWith({.themeId = QStringLiteral("gold"), .photoShape = PhotoShape::rounded}),
             SignatureStyle(QStringLiteral("gold"), SignatureSize::small, SignatureFont::serif, PhotoShape::rounded));
    // `SignatureFields::copyWith` replaces the email and keeps every other field.
    const SignatureFields f = richFields().copyWith(QStringLiteral("me@x.az"));
    QCOMPARE(f.email(), QStringLiteral("me@x.az"));
    QCOMPARE(f.name(), richFields().name());
}

void SignatureFormatTest::contactsAndSocials()
{
    // Contacts are trimmed, and a whitespace-only value is dropped. The phone href keeps only '+'
    // and digits: "+994 (50) 210-11-01" gives "tel:+994502101101".
    const SignatureFields phoneOnly({.phone = QStringLiteral("  +994 (50) 210-11-01 "), .web = QStringLiteral("   ")});
    QCOMPARE(phoneOnly.contacts(), (QList<SignatureContact>{
                                       {SignatureIcon::phone, QStringLiteral("+994 (50) 210-11-01"), QStringLiteral("tel:+994502101101")}}));

    const SignatureFields all({.phone = QStringLiteral("12"),
                               .web = QStringLiteral(" site.az "),
                               .email = QStringLiteral(" me@site.az "),
                               .address = QStringLiteral(" Bakı "),
                               .linkedin = QStringLiteral(" in/me "),
                               .instagram = QStringLiteral(" "),
                               .youtube = QStringLiteral("yt"),
                               .facebook = QStringLiteral("fb")});
    QCOMPARE(all.contacts(), (QList<SignatureContact>{
                                 {SignatureIcon::phone, QStringLiteral("12"), QStringLiteral("tel:12")},
                                 {SignatureIcon::mail, QStringLiteral("me@site.az"), QStringLiteral("mailto:me@site.az")},
                                 {SignatureIcon::web, QStringLiteral("site.az"), QStringLiteral("https://site.az")},
                                 {SignatureIcon::address, QStringLiteral("Bakı"), QString()},
                             }));
    // Socials are trimmed in the order LinkedIn, Instagram, YouTube, Facebook, and the blank
    // Instagram is left out.
    QCOMPARE(all.socials(), (QList<SignatureSocial>{{SignatureIcon::linkedin, QStringLiteral("in/me")},
                                                    {SignatureIcon::youtube, QStringLiteral("yt")},
                                                    {SignatureIcon::facebook, QStringLiteral("fb")}}));

    // Values made only of spaces, tabs or newlines count as empty, so neither list gets an entry.
    const SignatureFields blank({.name = QStringLiteral(" "), .phone = QStringLiteral("\t"), .linkedin = QStringLiteral("\n")});
    QVERIFY(blank.contacts().isEmpty());
    QVERIFY(blank.socials().isEmpty());
    // The title line trims both parts and joins them with " · ", dropping the separator when one
    // part is missing.
    QCOMPARE(SignatureFields({.title = QStringLiteral(" T "), .company = QStringLiteral(" C ")}).titleLine(),
             QStringLiteral("T · C"));
    QCOMPARE(SignatureFields({.company = QStringLiteral("C")}).titleLine(), QStringLiteral("C"));
}

void SignatureFormatTest::hrefKeepsAnySchemeCase_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("href");
    QTest::newRow("no scheme") << " site.az/a " << "https://site.az/a";
    QTest::newRow("http") << "http://site.az" << "http://site.az";
    QTest::newRow("https") << "https://site.az" << "https://site.az";
    QTest::newRow("upper-case scheme") << "HTTPS://x" << "HTTPS://x";
    QTest::newRow("mixed-case scheme") << "Http://x" << "Http://x";
    QTest::newRow("other scheme") << "javascript:alert(1)" << "https://javascript:alert(1)";
    QTest::newRow("scheme without slashes") << "https:x" << "https://https:x";
}

void SignatureFormatTest::hrefKeepsAnySchemeCase()
{
    QFETCH(QString, text);
    QFETCH(QString, href);
    // `_href` is compared exactly, so the case of a kept scheme must survive unchanged.
    QCOMPARE(_href(text), href);
}

// The demo mailboxes' first signatures: two stored ones must decode, and a plain-text one must
// not.
void SignatureFormatTest::demoSignaturesDecode()
{
    standin::DemoState demo;
    const auto owner = tryDecodeSignature(demo.mailbox(QStringLiteral("nurlan@nurlan-tikinti.az"))->signatures.first().body);
    QVERIFY(owner.has_value());
    QCOMPARE(owner->templateId, SignatureTemplateId::pro);
    QVERIFY(owner->fields.photo() && owner->fields.logo());

    const auto leyla = tryDecodeSignature(demo.mailbox(QStringLiteral("leyla@nurlan-tikinti.az"))->signatures.first().body);
    QVERIFY(leyla.has_value());
    QCOMPARE(leyla->templateId, SignatureTemplateId::card);
    // Ampersands, quotes and angle brackets come back as literal characters, not HTML entities.
    QCOMPARE(leyla->fields.title(), QStringLiteral("Baş mühasib & \"maliyyə\" <rəhbər>"));
    QCOMPARE(leyla->fields.company(), QStringLiteral("Nurlan Tikinti & Partnyorlar <MMC>"));
    QVERIFY(leyla->fields.web().contains(u'"'));
    QCOMPARE(leyla->style, SignatureStyle(QStringLiteral("blue"), SignatureSize::medium, SignatureFont::serif, PhotoShape::circle));

    // A plain-text signature stays plain.
    QVERIFY(!tryDecodeSignature(demo.mailbox(QStringLiteral("rashad@nurlan-tikinti.az"))->signatures.first().body));
}

// Runs the tests under a core application, with no GUI event loop.
QTEST_GUILESS_MAIN(SignatureFormatTest)
#include "tst_signature_format.moc"
