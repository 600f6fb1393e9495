// The mail body rewrite: hostile HTML as a table, the limits on width and depth, the
// padding of marked elements as Qt lays them out, the framing test, plain text turned into links, and a bounded fuzz loop over mutations of
// the hostile inputs that checks the output stays within the safe subset.
#include "features/mail/MailHtml.h"

#include <QAbstractTextDocumentLayout>
#include <QRandomGenerator>
#include <QSet>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextDocument>

#include <optional>

using namespace sovra;

namespace {

// A `data:` URI of type image/png. Pictures built from it pass the `picture` check in
// `unsafePart`, so they survive the rewrite where a real image is needed.
const QString kPng = QStringLiteral("data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==");

/// The first part of the output outside the safe subset, or "": every tag is one of the
/// elements and attributes the subset has, links and sources are of the allowed kinds, and
/// styles name nothing to fetch. Text is escaped, so each "<" must open such a tag.
QString unsafePart(const QString &html, bool remote)
{
    // Any tag whose name is outside this set makes the output unsafe, including elements that are
    // harmless in themselves.
    static const QSet<QString> elements = {
        QStringLiteral("a"), QStringLiteral("address"), QStringLiteral("b"), QStringLiteral("big"),
        QStringLiteral("blockquote"), QStringLiteral("br"), QStringLiteral("center"), QStringLiteral("cite"),
        QStringLiteral("code"), QStringLiteral("dd"), QStringLiteral("dfn"), QStringLiteral("div"), QStringLiteral("dl"),
        QStringLiteral("dt"), QStringLiteral("em"), QStringLiteral("font"), QStringLiteral("h1"), QStringLiteral("h2"),
        QStringLiteral("h3"), QStringLiteral("h4"), QStringLiteral("h5"), QStringLiteral("h6"), QStringLiteral("hr"),
        QStringLiteral("i"), QStringLiteral("img"), QStringLiteral("kbd"), QStringLiteral("li"), QStringLiteral("nobr"),
        QStringLiteral("ol"), QStringLiteral("p"), QStringLiteral("pre"), QStringLiteral("s"), QStringLiteral("samp"),
        QStringLiteral("small"), QStringLiteral("span"), QStringLiteral("strong"), QStringLiteral("sub"),
        QStringLiteral("sup"), QStringLiteral("table"), QStringLiteral("tbody"), QStringLiteral("td"),
        QStringLiteral("tfoot"), QStringLiteral("th"), QStringLiteral("thead"), QStringLiteral("tr"),
        QStringLiteral("tt"), QStringLiteral("u"), QStringLiteral("ul"), QStringLiteral("var")};
    static const QSet<QString> attributes = {
        QStringLiteral("href"), QStringLiteral("src"), QStringLiteral("alt"), QStringLiteral("width"),
        QStringLiteral("height"), QStringLiteral("style"), QStringLiteral("align"), QStringLiteral("valign"),
        QStringLiteral("dir"), QStringLiteral("color"), QStringLiteral("face"), QStringLiteral("size"),
        QStringLiteral("bgcolor"), QStringLiteral("border"), QStringLiteral("cellpadding"),
        QStringLiteral("cellspacing"), QStringLiteral("colspan"), QStringLiteral("rowspan"), QStringLiteral("start"),
        QStringLiteral("type")};
    // `\G` anchors the match at the "<" being checked. Names must be lower case, and attributes
    // must use double quotes with no quote, "<" or ">" inside; any other form counts as an unsafe
    // part.
    static const QRegularExpression tag(QStringLiteral("\\G<(/?)([a-z0-9]+)((?:\\s[a-z-]+=\"[^\"<>]*\")*)>"));
    static const QRegularExpression attr(QStringLiteral("\\s([a-z-]+)=\"([^\"]*)\""));
    // Only these raster types are allowed as embedded pictures, so an SVG data URI fails.
    static const QRegularExpression picture(QStringLiteral("^data:image/(png|gif|jpe?g|webp|bmp);base64,"));
    // A style fails if it could fetch or run anything: url(), expression(), image-set, @import, or
    // any backslash, since a CSS escape could spell one of those words.
    static const QRegularExpression fetching(QStringLiteral("url\\s*\\(|expression\\s*\\(|image-set|@import|\\\\"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Visits every "<" in the output. Text is expected to be escaped, so a raw "<" that does not
    // begin an allowed tag is itself the failure.
    for (qsizetype at = html.indexOf(u'<'); at >= 0; at = html.indexOf(u'<', at + 1)) {
        const QRegularExpressionMatch t = tag.match(html, at);
        // Returns up to 80 characters from the offending "<", so the failure shows where the
        // output went wrong.
        if (!t.hasMatch() || !elements.contains(t.captured(2)))
            return html.mid(at, 80);
        for (auto it = attr.globalMatch(t.captured(3)); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString name = m.captured(1);
            const QString value = m.captured(2);
            const bool web = value.startsWith(QLatin1String("http://")) || value.startsWith(QLatin1String("https://"));
            if (!attributes.contains(name))
                return t.captured();
            // Links may only be http, https, mailto or tel; anything else, a relative path
            // included, fails.
            if (name == u"href" && !web && !value.startsWith(QLatin1String("mailto:")) && !value.startsWith(QLatin1String("tel:")))
                return t.captured();
            // Remote pictures only ever as the local copies the client fetched.
            const bool fetched = value.startsWith(QLatin1String("image://sovramail/"));
            if (name == u"src" && !picture.match(value).hasMatch() && !(remote && fetched))
                return t.captured();
            if (name == u"style" && fetching.match(value).hasMatch())
                return t.captured();
        }
    }
    // An empty result means every tag passed.
    return {};
}

// Checks that the output closes every element it opens, innermost first. For example `<b><i>x</b>`
// fails at `</b>`, because `i` is still on top of the stack.
bool balanced(const QString &html)
{
    static const QRegularExpression tag(QStringLiteral("<(/?)([a-z0-9]+)[^>]*>"));
    QStringList open;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(2);
        // br, hr and img take no closing tag, so they stay off the stack.
        if (name == u"br" || name == u"hr" || name == u"img")
            continue;
        if (m.captured(1).isEmpty())
            open.append(name);
        else if (open.isEmpty() || open.takeLast() != name)
            return false;
    }
    // Elements left open at the end also count as unbalanced.
    return open.isEmpty();
}

// Runs the rewrite with remote images on or off. Each mapped URL gets its local copy, and URLs not
// in the map have none.
QString sanitized(const QString &html, bool remote = false)
{
    MailHtmlOptions options;
    options.remoteImages = remote;
    // Every picture of tracker.example and t.example has a fetched copy.
    options.remotePictures = {{QStringLiteral("https://tracker.example/p.gif"), QStringLiteral("image://sovramail/p")},
                              {QStringLiteral("https://t.example/x"), QStringLiteral("image://sovramail/x")},
                              {QStringLiteral("https://t.example/p.gif"), QStringLiteral("image://sovramail/tp")}};
    return sanitizeMailHtml(html, options).html;
}

} // namespace

class TestMailHtml : public QObject {
    Q_OBJECT

private slots:
    void hostileInputs_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("remote");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QStringList>("gone");

        // Each row gives substrings the output must contain (`kept`) and substrings it must not
        // contain in any case (`gone`). Remote images are off unless the last argument says
        // otherwise.
        auto row = [](const char *name, const QString &html, const QStringList &kept, const QStringList &gone,
                      bool remote = false) { QTest::newRow(name) << html << remote << kept << gone; };
        row("script", QStringLiteral("<p>hi</p><script>alert(1)</script>"), {QStringLiteral("<p>hi</p>")},
            {QStringLiteral("alert")});
        row("onerror on a picture", QStringLiteral("<img src=\"%1\" onerror=\"alert(1)\">").arg(kPng),
            {QStringLiteral("<img src=\"data:image/png")}, {QStringLiteral("onerror"), QStringLiteral("alert")});
        row("handlers", QStringLiteral("<div onclick=\"x()\" onmouseover=y>t</div>"), {QStringLiteral("<div>t</div>")},
            {QStringLiteral("x()")});
        row("javascript link", QStringLiteral("<a href=\"javascript:alert(1)\">x</a>"), {QStringLiteral("x")},
            {QStringLiteral("<a"), QStringLiteral("alert")});
        // A leading space and an encoded tab inside the scheme must not let `javascript:` through.
        row("scheme split by a tab", QStringLiteral("<a href=\" jav&#x09;ascript:alert(1)\">x</a>"), {},
            {QStringLiteral("<a"), QStringLiteral("alert")});
        row("scheme as entities", QStringLiteral("<a href=\"&#106;avascript&colon;alert(1)\">x</a>"), {},
            {QStringLiteral("<a"), QStringLiteral("alert")});
        row("data link", QStringLiteral("<a href=\"data:text/html;base64,PHNjcmlwdD4=\">x</a>"), {},
            {QStringLiteral("<a"), QStringLiteral("data:")});
        row("file link", QStringLiteral("<a href=\"file:///etc/passwd\">x</a>"), {}, {QStringLiteral("passwd")});
        // The `&amp;` inside the web link stays escaped in the rewritten href.
        row("web and mail links stay",
            QStringLiteral("<a href=\"https://example.az/a?b=1&amp;c=2\">w</a><a href=\"mailto:x@example.az\">m</a>"),
            {QStringLiteral("href=\"https://example.az/a?b=1&amp;c=2\""), QStringLiteral("href=\"mailto:x@example.az\"")},
            {});
        // With remote images off, the picture goes entirely, and its paragraph text stays.
        row("remote picture blocked", QStringLiteral("<p>a<img src=\"https://tracker.example/p.gif\" width=1></p>"),
            {QStringLiteral("<p>a</p>")}, {QStringLiteral("tracker"), QStringLiteral("<img")});
        // With remote images on and a fetched copy in the map, the src is swapped for the copy and
        // the original host never appears.
        row("remote picture allowed: its fetched copy", QStringLiteral("<img src=\"https://tracker.example/p.gif\">"),
            {QStringLiteral("src=\"image://sovramail/p\"")}, {QStringLiteral("tracker")}, true);
        // Remote images allowed but no fetched copy: the picture is dropped rather than loaded
        // from the web.
        row("remote picture allowed but not fetched", QStringLiteral("<p>a<img src=\"https://other.example/q.png\"></p>"),
            {QStringLiteral("<p>a</p>")}, {QStringLiteral("other.example"), QStringLiteral("<img")}, true);
        row("svg data picture", QStringLiteral("<img src=\"data:image/svg+xml;base64,PHN2Zz4=\">"), {},
            {QStringLiteral("<img")});
        row("unembedded inline part", QStringLiteral("<img src=\"cid:logo@x\">"), {}, {QStringLiteral("<img")});
        // Only the declaration that fetches is dropped; `color:red` in the same style stays.
        row("css url()", QStringLiteral("<p style=\"background-image:url(https://t.example/x.png);color:red\">a</p>"),
            {QStringLiteral("color:red")}, {QStringLiteral("t.example")});
        row("css url() in a colour shorthand", QStringLiteral("<p style=\"background:#fff url(https://t.example/x)\">a</p>"),
            {}, {QStringLiteral("t.example")});
        row("css expression", QStringLiteral("<p style=\"width:expression(alert(1))\">a</p>"), {},
            {QStringLiteral("alert")});
        // A backslash escape is what `unsafePart` rejects in any style. The remote host must not
        // survive in any form.
        row("css escapes", QStringLiteral("<p style=\"background:\\75rl(https://t.example/x)\">a</p>"), {},
            {QStringLiteral("t.example")});
        row("style sheet", QStringLiteral("<style>body{background:url(https://t.example/x)}</style><p>a</p>"),
            {QStringLiteral("<p>a</p>")}, {QStringLiteral("t.example"), QStringLiteral("body{")});
        row("link and meta", QStringLiteral("<link rel=stylesheet href=\"https://t.example/x.css\">"
                                            "<meta http-equiv=refresh content=\"0;url=https://evil.example\"><p>a</p>"),
            {QStringLiteral("<p>a</p>")}, {QStringLiteral("t.example"), QStringLiteral("evil")});
        // Form controls vanish along with their labels and values; the paragraph after the form is
        // kept.
        row("form", QStringLiteral("<form action=\"https://evil.example\"><input name=p value=secret>"
                                   "<button>Go</button><textarea>leak</textarea><select><option>o</option></select>"
                                   "</form><p>after</p>"),
            {QStringLiteral("<p>after</p>")},
            {QStringLiteral("evil"), QStringLiteral("secret"), QStringLiteral("Go"), QStringLiteral("leak")});
        row("iframe", QStringLiteral("<iframe src=\"https://evil.example\">x</iframe><p>a</p>"),
            {QStringLiteral("<p>a</p>")}, {QStringLiteral("evil")});
        row("object and embed", QStringLiteral("<object data=\"https://evil.example/x.swf\"><embed src=\"https://evil.example/y\"></object>"),
            {}, {QStringLiteral("evil")});
        row("svg", QStringLiteral("<svg><script>alert(1)</script><image href=\"https://t.example/i\"/></svg><p>a</p>"),
            {QStringLiteral("<p>a</p>")}, {QStringLiteral("alert"), QStringLiteral("t.example")});
        row("noscript payload", QStringLiteral("<noscript><img src=x onerror=alert(1)></noscript>"), {},
            {QStringLiteral("alert")});
        row("table background", QStringLiteral("<table background=\"https://t.example/bg.png\"><tr><td>a</td></tr></table>"),
            {QStringLiteral("<td>a</td>")}, {QStringLiteral("t.example")});
        row("srcset", QStringLiteral("<img src=\"%1\" srcset=\"https://t.example/x.png 2x\">").arg(kPng), {},
            {QStringLiteral("t.example")});
        row("conditional comment", QStringLiteral("<!--[if IE]><img src=\"https://t.example/x\"><![endif]--><p>a</p>"),
            {QStringLiteral("<p>a</p>")}, {QStringLiteral("t.example")});
        // The single-quoted title hides a fake tag end and a script. The whole attribute goes,
        // leaving a bare `<p>a</p>`.
        row("attribute breakout", QStringLiteral("<p title='\"><script>alert(1)</script>'>a</p>"),
            {QStringLiteral("<p>a</p>")}, {QStringLiteral("alert")});
        row("escaped markup stays text", QStringLiteral("<p>&lt;script&gt;x&lt;/script&gt;</p>"),
            {QStringLiteral("&lt;script&gt;x&lt;/script&gt;")}, {});
        // Misnested tags are repaired into properly nested ones, and the cell and paragraph
        // missing their closers are closed.
        row("malformed nesting", QStringLiteral("<b><i>x</b>y</i><table><td>c<p>d</table>"),
            {QStringLiteral("<b><i>x</i></b>"), QStringLiteral("<td>c<p>d</p></td>")}, {});
        // An unknown element is unwrapped: its text stays, and the element and its attributes go.
        row("unknown elements keep their text", QStringLiteral("<custom-tag data-x=1>text</custom-tag>"),
            {QStringLiteral("text")}, {QStringLiteral("custom"), QStringLiteral("data-x")});
    }

    void hostileInputs()
    {
        QFETCH(QString, html);
        QFETCH(bool, remote);
        QFETCH(QStringList, kept);
        QFETCH(QStringList, gone);
        const QString out = sanitized(html, remote);
        // The output must first pass the subset check, before any kept or gone checks run.
        QCOMPARE(unsafePart(out, remote), QString());
        for (const QString &k : kept)
            QVERIFY2(out.contains(k), qPrintable(out));
        for (const QString &g : gone)
            QVERIFY2(!out.contains(g, Qt::CaseInsensitive), qPrintable(out));
    }

    // Pictures and tables wider than the body come down to its width, less the padding of
    // every marked element around them.
    void picturesAndTablesComeDownToTheWidth_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("table");
        // With `maxWidth` 280, the 560×100 picture halves to 280×50, keeping its aspect ratio. The
        // table's attribute width 600 and style width 640 both become 280.
        QTest::newRow("the body's width")
            << QStringLiteral("<img src=\"%1\" width=\"560\" height=\"100\">"
                              "<table width=\"600\" style=\"width:640px\"><tr><td>a</td></tr></table>")
            << QStringLiteral("width=\"280\" height=\"50\"") << QStringLiteral("<table width=\"280\" style=\"width:280px\">");
        // One padding around the picture (280 - 32), two around the marked table.
        QTest::newRow("inside marked elements")
            << QStringLiteral("<div data-sovra-body><img src=\"%1\" width=\"560\" height=\"100\">"
                              "<table data-sovra-body width=\"600\"><tr><td>a</td></tr></table></div>")
            << QStringLiteral("width=\"248\" height=\"44\"") << QStringLiteral("<table width=\"216\">");
    }
    void picturesAndTablesComeDownToTheWidth()
    {
        QFETCH(QString, html);
        QFETCH(QString, picture);
        QFETCH(QString, table);
        MailHtmlOptions options;
        options.maxWidth = 280;
        // The rows use `%1` for the picture source, filled here with the PNG data URI.
        const QString out = sanitizeMailHtml(html.arg(kPng), options).html;
        QVERIFY2(out.contains(picture), qPrintable(out));
        QVERIFY2(out.contains(table), qPrintable(out));
    }

    void linksTakeThePaletteColourUnlessTheyHaveOne()
    {
        MailHtmlOptions options;
        options.linkColor = QColor(QStringLiteral("#8b7bff"));
        const QString out = sanitizeMailHtml(QStringLiteral("<a href=\"https://a.az\">a</a>"
                                                            "<a href=\"https://b.az\" style=\"color:#ff0000\">b</a>"),
                                             options)
                                .html;
        // A link without its own colour gets the palette colour as a style.
        QVERIFY2(out.contains(QLatin1String("<a href=\"https://a.az\" style=\"color:#8b7bff\">")), qPrintable(out));
        // A link that already has a colour keeps it and is not overridden.
        QVERIFY2(out.contains(QLatin1String("<a href=\"https://b.az\" style=\"color:#ff0000\">")), qPrintable(out));
    }

    void theWrapperMarkerIsReported()
    {
        // `marked` is set when an element in the output carries the marker attribute.
        QVERIFY(sanitizeMailHtml(QStringLiteral("<div data-sovra-body style=\"color:#222\"><p>a</p></div>")).marked);
        // The marker word appearing only as text does not count.
        QVERIFY(!sanitizeMailHtml(QStringLiteral("<div><p>data-sovra-body</p></div>")).marked);
    }

    // Each element that carries the marker is padded 16 px on every side, as Qt lays the
    // rewritten body out: measured against the same body without the marker, the marked
    // text moves in by 16 px at both sides for each marked element around it, and the body
    // grows by 32 px for each marked element. Text outside the marked elements stays put.
    void markedElementsArePaddedEach_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("inset");
        QTest::addColumn<int>("grown");
        const QString wrapper = QStringLiteral("<div data-sovra-body><p>b</p></div>");
        QTest::newRow("the service's wrapper") << wrapper << QStringLiteral("b") << 16 << 32;
        const QString after = QStringLiteral("<div>a</div><div data-sovra-body>b</div><div>c</div>");
        // Unmarked text keeps its place, but the body still grows by the wrapper's 32 px of
        // padding.
        QTest::newRow("text before a wrapper inside") << after << QStringLiteral("a") << 0 << 32;
        QTest::newRow("the wrapper inside") << after << QStringLiteral("b") << 16 << 32;
        QTest::newRow("text after a wrapper inside") << after << QStringLiteral("c") << 0 << 32;
        const QString siblings = QStringLiteral("<div data-sovra-body>b</div><div data-sovra-body>d</div>");
        // Each sibling wrapper adds its own 32 px, so the body grows by 64, while each text moves
        // in only by its own wrapper's 16.
        QTest::newRow("two wrappers: the first") << siblings << QStringLiteral("b") << 16 << 64;
        QTest::newRow("two wrappers: the second") << siblings << QStringLiteral("d") << 16 << 64;
        const QString nested = QStringLiteral("<div data-sovra-body>b<div data-sovra-body>x</div></div>");
        QTest::newRow("nested: the outer") << nested << QStringLiteral("b") << 16 << 64;
        // Text inside both wrappers moves in by both paddings: 16 + 16 = 32.
        QTest::newRow("nested: the inner") << nested << QStringLiteral("x") << 32 << 64;
        QTest::newRow("a paragraph") << QStringLiteral("<p data-sovra-body>b</p>") << QStringLiteral("b") << 16 << 32;
        QTest::newRow("a list item") << QStringLiteral("<ul><li>a</li><li data-sovra-body>b</li></ul>")
                                     << QStringLiteral("b") << 16 << 32;
        // The cell's own padding is set to 0, and the marker still adds 16 on each side.
        QTest::newRow("a cell, over its own padding")
            << QStringLiteral("<table width=\"100%\" cellpadding=\"0\"><tr><td data-sovra-body style=\"padding:0\">b</td>"
                              "</tr></table>")
            << QStringLiteral("b") << 16 << 32;
        QTest::newRow("the body") << QStringLiteral("<body data-sovra-body><p>b</p></body>") << QStringLiteral("b") << 16
                                  << 32;
        // Qt cannot pad a part of a line: an inline element stays in it.
        QTest::newRow("an inline element") << QStringLiteral("<p>a <span data-sovra-body>b</span></p>")
                                           << QStringLiteral("a b") << 0 << 0;
    }

    void markedElementsArePaddedEach()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QFETCH(int, inset);
        QFETCH(int, grown);
        // Where the text's first line begins and ends, and the body's height.
        struct Laid {
            std::optional<qreal> left;
            qreal right = 0;
            qreal height = 0;
        };
        const auto lay = [&text](const QString &body) {
            QTextDocument document;
            // No document margin and a fixed 300 px width, so any difference between the two
            // layouts comes only from the marked padding.
            document.setDocumentMargin(0);
            document.setTextWidth(300);
            document.setHtml(sanitizeMailHtml(body).html);
            Laid out;
            out.height = document.size().height();
            // Only blocks whose text is exactly the target are measured; if several match, the
            // last one wins.
            for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
                if (b.text() == text && b.layout() && b.layout()->lineCount() > 0) {
                    const QTextLine line = b.layout()->lineAt(0);
                    // The line's x inside its block plus the block's left edge gives the text's
                    // left edge; left plus the line width gives its right edge.
                    out.left = document.documentLayout()->blockBoundingRect(b).left() + line.x();
                    out.right = *out.left + line.width();
                }
            return out;
        };
        QVERIFY(sanitizeMailHtml(html).marked);
        // The baseline is the same markup with the marker removed, leading space included, so both
        // layouts differ only in the padding.
        const Laid plain = lay(QString(html).remove(QStringLiteral(" data-sovra-body")));
        const Laid marked = lay(html);
        // Both layouts must contain the text; otherwise the rewritten body is printed.
        QVERIFY2(plain.left && marked.left, qPrintable(sanitizeMailHtml(html).html));
        QCOMPARE(*marked.left - *plain.left, qreal(inset));
        QCOMPARE(plain.right - marked.right, qreal(inset));
        QCOMPARE(marked.height - plain.height, qreal(grown));
    }

    void theRemotePicturesShownAreListed()
    {
        MailHtmlOptions options;
        options.remoteImages = true;
        const SanitizedHtml out = sanitizeMailHtml(
            QStringLiteral("<img src=\" https://a.example/1.png \"><noscript><img src=\"https://hidden.example/n.png\"></noscript>"
                           "<svg><image href=\"https://hidden.example/s.png\"/></svg><img src=\"https://a.example/1.png\">"
                           "<img src=\"http://b.example/2.gif\"><img src=\"ftp://c.example/3.png\">"),
            options);
        // In order, each once, and only those an element that is shown carries.
        QCOMPARE(out.remotePictures,
                 (QStringList{QStringLiteral("https://a.example/1.png"), QStringLiteral("http://b.example/2.gif")}));
        // No picture is in the fetched-copy map, so even the listed ones are dropped from the
        // html.
        QVERIFY2(!out.html.contains(QLatin1String("<img")), qPrintable(out.html));
        // With remote images off, no remote picture is listed.
        QVERIFY(sanitizeMailHtml(QStringLiteral("<img src=\"https://a.example/1.png\">")).remotePictures.isEmpty());
    }

    void deepNestingIsFlattened()
    {
        // 20,000 nested divs must neither exhaust the rewrite nor come out nested to that depth.
        const int depth = 20000;
        const QString html = QStringLiteral("<div>").repeated(depth) + QStringLiteral("deep") + QStringLiteral("</div>").repeated(depth);
        const QString out = sanitized(html);
        QVERIFY(out.contains(QLatin1String("deep")));
        // Fewer than 100 divs survive, and the text and the open/close pairing are kept.
        QVERIFY(out.count(QLatin1String("<div>")) < 100);
        QCOMPARE(out.count(QLatin1String("<div>")), out.count(QLatin1String("</div>")));
    }

    void framing_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("framed");
        // Leading whitespace is skipped before a lower-case `<style>` element.
        QTest::newRow("blank lines, then a style element") << QStringLiteral("\n\n  <style>p{}</style><p>a</p>") << true;
        QTest::newRow("the service's wrapper") << QStringLiteral("<div data-sovra-body>a</div>") << true;
        // The marker must be the div's first attribute and bare; more attributes may follow it.
        QTest::newRow("the wrapper with more attributes") << QStringLiteral("<div data-sovra-body style=\"x\">a</div>") << true;
        // The check is case-sensitive: an upper-case `STYLE` does not frame the body.
        QTest::newRow("style in capitals") << QStringLiteral("<STYLE>p{}</STYLE>") << false;
        QTest::newRow("another first attribute") << QStringLiteral("<div class=\"x\" data-sovra-body>a</div>") << false;
        // A marker with a value does not count.
        QTest::newRow("the marker with a value") << QStringLiteral("<div data-sovra-body=\"1\">a</div>") << false;
        QTest::newRow("plain html") << QStringLiteral("<p>a</p>") << false;
    }

    void framing()
    {
        QFETCH(QString, html);
        QFETCH(bool, framed);
        QCOMPARE(mailBodyFramed(html), framed);
    }

    void plainTextGetsLinksAndKeepsEverythingElseAsText()
    {
        const QString out = plainTextToHtml(
            QStringLiteral("See https://example.az/x?a=1&b=2, write to ops@example.az.\n<b>not bold</b>  www.example.az"));
        // The `&` in the URL is escaped in both href and text, and the trailing comma stays
        // outside the link.
        QVERIFY2(out.contains(QLatin1String("<a href=\"https://example.az/x?a=1&amp;b=2\">https://example.az/x?a=1&amp;b=2</a>,")),
                 qPrintable(out));
        // The trailing full stop is kept out of the mailto link.
        QVERIFY2(out.contains(QLatin1String("<a href=\"mailto:ops@example.az\">ops@example.az</a>.")), qPrintable(out));
        // Markup in plain text is escaped and shown as text.
        QVERIFY2(out.contains(QLatin1String("&lt;b&gt;not bold&lt;/b&gt;")), qPrintable(out));
        QVERIFY2(out.contains(QLatin1String("<a href=\"http://www.example.az\">www.example.az</a>")), qPrintable(out));
        // The whole result sits in one div with `white-space:pre-wrap`, so line breaks and runs of
        // spaces stay as typed.
        QVERIFY(out.startsWith(QLatin1String("<div style=\"white-space:pre-wrap\">")));
    }

    void linkTargets_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("target");
        QTest::newRow("https") << QStringLiteral("https://example.az/a") << QStringLiteral("https://example.az/a");
        QTest::newRow("tel") << QStringLiteral("tel:+994501234567") << QStringLiteral("tel:+994501234567");
        QTest::newRow("mailto") << QStringLiteral("mailto:a@b.az") << QStringLiteral("mailto:a@b.az");
        // Only https/http (with a host), mailto and tel give a target; ftp, a relative path or a
        // host-less URL give none.
        QTest::newRow("ftp") << QStringLiteral("ftp://example.az/x") << QString();
        // A newline inside the scheme must not be stripped out to leave a javascript link.
        QTest::newRow("javascript split") << QStringLiteral("java\nscript:alert(1)") << QString();
        QTest::newRow("no host") << QStringLiteral("https:///x") << QString();
        QTest::newRow("relative") << QStringLiteral("/path") << QString();
    }

    void linkTargets()
    {
        QFETCH(QString, href);
        QFETCH(QString, target);
        const std::optional<QUrl> url = safeLinkTarget(href);
        // No target is compared as an empty string.
        QCOMPARE(url ? url->toString() : QString(), target);
    }

    void fuzzedInputsStaySafe()
    {
        // Mutations of the hostile inputs above, with pieces that tend to confuse parsers.
        const QStringList tokens = {
            QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("\""), QStringLiteral("'"), QStringLiteral("="),
            QStringLiteral("/"), QStringLiteral("<script>"), QStringLiteral("</"), QStringLiteral(" onload="),
            QStringLiteral("javascript:"), QStringLiteral("url("), QStringLiteral("<img src="), QStringLiteral("&#"),
            QStringLiteral("\t"), QString(QChar(0)), QStringLiteral("<!--"), QStringLiteral("-->"),
            QStringLiteral("<svg>"), QStringLiteral("<a href="), QStringLiteral(" style="), QStringLiteral("\\"),
            QStringLiteral("<table>"), QStringLiteral("<td>"), QStringLiteral("<![CDATA["), QStringLiteral("<math>"),
            QStringLiteral("<style>"), QStringLiteral("<template>"), QStringLiteral("<noscript>"), QStringLiteral("&lt;"),
            QStringLiteral("https://t.example/x"), kPng, QStringLiteral("data:text/html,"), QStringLiteral("<form>")};
        const QStringList seeds = {QStringLiteral("<p>hi</p><script>alert(1)</script>"),
                 QStringLiteral("<a href=\"javascript:alert(1)\">x</a>"),
                 QStringLiteral("<img src=\"https://t.example/p.gif\" onerror=\"alert(1)\">"),
                 QStringLiteral("<p style=\"background:url(https://t.example/x);color:red\">a</p>"),
                 QStringLiteral("<b><i>x</b>y</i><table><td>c<p>d</table>"),
                 QStringLiteral("<div data-sovra-body><h1>T</h1><p><a href=\"https://a.az\">a</a></p></div>"),
                                  QStringLiteral("<svg><image href=\"https://t.example\"/></svg><form><input value=s></form>")};
        // A fixed seed makes every run try the same 4,000 inputs, so a failure can be reproduced.
        QRandomGenerator random(20240611);
        for (int round = 0; round < 4000; ++round) {
            QString html = seeds.at(random.bounded(int(seeds.size())));
            // Each round makes one to six edits to a randomly chosen seed input.
            const int edits = 1 + random.bounded(6);
            for (int e = 0; e < edits; ++e) {
                // An edit position may equal the length, so inserts can also land at the end.
                const int at = random.bounded(int(html.size()) + 1);
                switch (random.bounded(3)) {
                case 0:
                    html.insert(at, tokens.at(random.bounded(int(tokens.size()))));
                    break;
                case 1:
                    // Removes up to seven characters, possibly none.
                    html.remove(at, random.bounded(8));
                    break;
                default:
                    // Copies a slice of up to 23 characters from anywhere in the text to the edit
                    // position, duplicating tags and quotes out of place.
                    html.insert(at, html.mid(random.bounded(int(html.size()) + 1), random.bounded(24)));
                }
            }
            // Remote images are switched on in about half of the rounds, so the fetched-copy path
            // is fuzzed too.
            const bool remote = random.bounded(2) == 1;
            const QString out = sanitized(html, remote);
            const QString bad = unsafePart(out, remote);
            // The failure message shows the input, the output and the offending piece.
            if (!bad.isEmpty())
                QFAIL(qPrintable(QStringLiteral("%1\n  gave %2\n  with %3").arg(html, out, bad)));
            // Every element written is closed, in order.
            if (!balanced(out))
                QFAIL(qPrintable(QStringLiteral("%1\n  gave unbalanced %2").arg(html, out)));
        }
    }
};

// The full test main creates a GUI application, which the layout measurements with `QTextDocument`
// need.
QTEST_MAIN(TestMailHtml)
#include "tst_mail_html.moc"
