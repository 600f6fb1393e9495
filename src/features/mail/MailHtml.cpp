#include "MailHtml.h"
#include "MailHtmlEscape.h"

#include <gumbo.h>

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <vector>

namespace sovra {

namespace {

/// Deeper markup is flattened to its text: Qt's layout of deeply nested blocks is slow, and
/// mail never needs more.
constexpr int kMaxDepth = 48;
constexpr int kMaxStyleLength = 2000;
/// The padding of every element that carries the service's wrapper marker, on each side.
constexpr int kMarkedPadding = 16;
/// Marked elements deeper inside as many marked elements are not padded (each padding is a
/// table for Qt to lay out).
constexpr int kMaxPadded = 8;
/// Images and tables never come down below this width for the padding around them.
constexpr int kMinContentWidth = 40;

enum class Action { keep, unwrap, drop };

struct Rule {
    Action action = Action::unwrap;
    /// The element written for a kept one (Qt knows fewer elements than HTML).
    const char *out = nullptr;
};

/// What becomes of each element; anything not listed keeps its content without its markup.
const QHash<QByteArray, Rule> &rules()
{
    static const QHash<QByteArray, Rule> table = [] {
        QHash<QByteArray, Rule> t;
        for (const char *same : {"a", "address", "b", "big", "blockquote", "br", "center", "cite", "code", "dd",
                                 "dfn", "div", "dl", "dt", "em", "font", "h1", "h2", "h3", "h4", "h5", "h6", "hr",
                                 "i", "img", "kbd", "li", "nobr", "ol", "p", "pre", "s", "samp", "small", "span",
                                 "strong", "sub", "sup", "table", "tbody", "td", "tfoot", "th", "thead", "tr", "tt",
                                 "u", "ul", "var"})
            t.insert(same, {Action::keep, same});
        for (const char *block : {"article", "aside", "caption", "details", "fieldset", "figcaption", "figure",
                                  "footer", "header", "legend", "main", "nav", "section", "summary"})
            t.insert(block, {Action::keep, "div"});
        for (const char *inl : {"abbr", "acronym", "bdi", "bdo", "label", "mark", "q", "time"})
            t.insert(inl, {Action::keep, "span"});
        t.insert("strike", {Action::keep, "s"});
        t.insert("del", {Action::keep, "s"});
        t.insert("ins", {Action::keep, "u"});
        // Gone with everything inside: active content, fetches, forms, metadata, and
        // foreign content that Qt would read as text.
        for (const char *gone : {"applet", "area", "audio", "base", "basefont", "button", "canvas", "datalist",
                                 "dialog", "embed", "frame", "frameset", "head", "iframe", "input", "link", "map",
                                 "math", "meta", "meter", "noembed", "noframes", "noscript", "object", "optgroup",
                                 "option", "output", "param", "plaintext", "progress", "script", "select", "source",
                                 "style", "svg", "template", "textarea", "title", "track", "video", "wbr", "xmp"})
            t.insert(gone, {Action::drop, nullptr});
        return t;
    }();
    return table;
}

bool isVoid(const QByteArray &tag)
{
    return tag == "br" || tag == "hr" || tag == "img";
}

/// How an element that carries the wrapper marker gets its padding. Qt's rich text pads
/// only table cells, so the others are laid in a cell of a one-cell table without spacing,
/// border or margin whose padding is the element's: a block around itself, a list item
/// or definition part around its content (a table cannot stand in a list in its place).
/// Inline elements and the parts of a table other than its cells cannot be padded.
enum class Padding { none, cellStyle, around, inside };

Padding paddingOf(const char *outTag)
{
    static const QHash<QByteArray, Padding> forms = [] {
        QHash<QByteArray, Padding> t;
        for (const char *block : {"address", "blockquote", "center", "div", "dl", "h1", "h2", "h3", "h4", "h5",
                                  "h6", "ol", "p", "pre", "table", "ul"})
            t.insert(block, Padding::around);
        for (const char *part : {"li", "dd", "dt"})
            t.insert(part, Padding::inside);
        t.insert("td", Padding::cellStyle);
        t.insert("th", Padding::cellStyle);
        return t;
    }();
    return outTag ? forms.value(outTag, Padding::none) : Padding::none;
}

const QString &paddedCellOpen()
{
    static const QString open = QStringLiteral(
        "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\" border=\"0\" style=\"margin:0\"><tr>"
        "<td style=\"padding:%1px\">").arg(kMarkedPadding);
    return open;
}

const QString &paddedCellClose()
{
    static const QString close = QStringLiteral("</td></tr></table>");
    return close;
}

bool carriesMarker(const GumboElement &element)
{
    for (unsigned i = 0; i < element.attributes.length; ++i) {
        const auto *a = static_cast<const GumboAttribute *>(element.attributes.data[i]);
        if (qstricmp(a->name, "data-sovra-body") == 0)
            return true;
    }
    return false;
}

// --- attribute values --------------------------------------------------------------------

bool matches(const QString &value, const char *pattern)
{
    // One compiled expression per pattern (patterns are literals, so the pointer keys them).
    thread_local QHash<const char *, QRegularExpression> compiled;
    auto it = compiled.find(pattern);
    if (it == compiled.end())
        it = compiled.insert(pattern, QRegularExpression(QString::fromLatin1(pattern),
                                                         QRegularExpression::CaseInsensitiveOption));
    return it->match(value).hasMatch();
}

bool isColour(const QString &v)
{
    return matches(v, "^\\s*(#[0-9a-f]{3,8}|[a-z]{1,24})\\s*$");
}

bool isLength(const QString &v)
{
    return matches(v, "^\\s*\\d{1,5}(\\.\\d{1,3})?%?\\s*$");
}

bool isCount(const QString &v)
{
    return matches(v, "^\\s*\\d{1,4}\\s*$");
}

/// A data: picture in a format Qt decodes without a script-capable parser (no SVG).
bool isInlinePicture(const QString &src)
{
    static const QRegularExpression head(QStringLiteral("^data:image/(png|jpe?g|gif|webp|bmp);base64,"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = head.match(src);
    if (!m.hasMatch())
        return false;
    for (qsizetype i = m.capturedEnd(); i < src.size(); ++i) {
        const QChar c = src.at(i);
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'+' && c != u'/' && c != u'=' && !c.isSpace())
            return false;
    }
    return true;
}


// --- styles ------------------------------------------------------------------------------

const QSet<QString> &allowedProperties()
{
    static const QSet<QString> set = {
        QStringLiteral("color"), QStringLiteral("background-color"), QStringLiteral("font-family"),
        QStringLiteral("font-size"), QStringLiteral("font-weight"), QStringLiteral("font-style"),
        QStringLiteral("font-variant"), QStringLiteral("text-decoration"), QStringLiteral("text-align"),
        QStringLiteral("text-indent"), QStringLiteral("text-transform"), QStringLiteral("vertical-align"),
        QStringLiteral("line-height"), QStringLiteral("letter-spacing"), QStringLiteral("word-spacing"),
        QStringLiteral("white-space"), QStringLiteral("margin"), QStringLiteral("margin-top"),
        QStringLiteral("margin-right"), QStringLiteral("margin-bottom"), QStringLiteral("margin-left"),
        QStringLiteral("padding"), QStringLiteral("padding-top"), QStringLiteral("padding-right"),
        QStringLiteral("padding-bottom"), QStringLiteral("padding-left"), QStringLiteral("border"),
        QStringLiteral("border-width"), QStringLiteral("border-style"), QStringLiteral("border-color"),
        QStringLiteral("border-collapse"), QStringLiteral("border-top"), QStringLiteral("border-right"),
        QStringLiteral("border-bottom"), QStringLiteral("border-left"), QStringLiteral("width"),
        QStringLiteral("height"), QStringLiteral("list-style-type"), QStringLiteral("direction"),
    };
    return set;
}

/// A value that names no resource and runs nothing: plain words, numbers, colours, quoted
/// font names, and only the colour functions.
bool isHarmlessValue(const QString &value)
{
    if (value.size() > 300)
        return false;
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        const bool plain = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')
            || u == u' ' || u == u'#' || u == u'%' || u == u'.' || u == u',' || u == u'-' || u == u'+'
            || u == u'\'' || u == u'"' || u == u'(' || u == u')' || u == u'!' || u == u'_' || u == u'\t';
        if (!plain)
            return false; // also escapes (\), comments (/), at-rules (@), markup and ';'
    }
    static const QRegularExpression call(QStringLiteral("([a-z-]*)\\s*\\("), QRegularExpression::CaseInsensitiveOption);
    for (auto it = call.globalMatch(value); it.hasNext();) {
        const QString fn = it.next().captured(1).toLower();
        if (fn != u"rgb" && fn != u"rgba" && fn != u"hsl" && fn != u"hsla")
            return false; // url(), expression(), image-set(), var(), attr() ...
    }
    return true;
}

/// The declarations of a style attribute that may stay, as "name:value;..."; widths above
/// `maxWidth` pixels come down to it on images and tables.
QString filterStyle(const QString &style, int maxWidth, bool clampWidth)
{
    if (style.size() > kMaxStyleLength)
        return {};
    QStringList kept;
    for (const QString &declaration : style.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype colon = declaration.indexOf(u':');
        if (colon <= 0)
            continue;
        QString name = declaration.left(colon).trimmed().toLower();
        QString value = declaration.mid(colon + 1).trimmed();
        if (name == u"background")
            name = QStringLiteral("background-color"); // only a colour can pass below
        if (!allowedProperties().contains(name) || value.isEmpty() || !isHarmlessValue(value))
            continue;
        if (name == u"background-color" && !isColour(value) && !value.startsWith(QLatin1String("rgb"), Qt::CaseInsensitive))
            continue;
        if (clampWidth && maxWidth > 0 && (name == u"width" || name == u"max-width")) {
            static const QRegularExpression px(QStringLiteral("^(\\d+(?:\\.\\d+)?)px$"));
            const QRegularExpressionMatch m = px.match(value);
            if (m.hasMatch() && m.captured(1).toDouble() > maxWidth)
                value = QString::number(maxWidth) + QStringLiteral("px");
        }
        kept << name + u':' + value;
    }
    return kept.join(u';');
}

// --- writing -----------------------------------------------------------------------------

using mailhtml::appendEscaped;

struct Attribute {
    QString name;
    QString value;
};

class Writer {
public:
    Writer(const MailHtmlOptions &options) : m_options(options) {}

    void run(const GumboNode *root);
    QString out;
    bool marked = false;
    QStringList remotePictures;

private:
    /// The opening tag of a kept element, or none when the element must go (an image
    /// without an allowed source) or lose its markup (a link to nowhere safe).
    /// `maxWidth` is the widest an image or table of it may be: the reader's width less the
    /// padding of the marked elements around it (0: no limit).
    std::optional<QString> openTag(const QByteArray &tag, const char *outTag, const GumboElement &element,
                                   int maxWidth, bool padCell);
    QString attributeValue(const QByteArray &tag, const QString &name, const QString &value);

    const MailHtmlOptions &m_options;
};

std::optional<QString> Writer::openTag(const QByteArray &tag, const char *outTag, const GumboElement &element,
                                       int maxWidth, bool padCell)
{
    QList<Attribute> attributes;
    QString style;
    for (unsigned i = 0; i < element.attributes.length; ++i) {
        const auto *a = static_cast<const GumboAttribute *>(element.attributes.data[i]);
        const QString name = QString::fromUtf8(a->name).toLower();
        const QString value = QString::fromUtf8(a->value);
        if (name == u"style") {
            style = filterStyle(value, maxWidth, tag == "img" || tag == "table");
            continue;
        }
        const QString kept = attributeValue(tag, name, value);
        if (!kept.isNull())
            attributes.append({name, kept});
    }
    auto find = [&](const char *name) -> Attribute * {
        for (Attribute &a : attributes)
            if (a.name == QLatin1String(name))
                return &a;
        return nullptr;
    };

    if (tag == "img") {
        Attribute *src = find("src");
        if (!src)
            return std::nullopt;
        // Too wide for the reader: drawn at its width, the height scaled along.
        if (Attribute *width = find("width"); width && maxWidth > 0 && !width->value.endsWith(u'%')) {
            const double w = width->value.toDouble();
            if (w > maxWidth) {
                if (Attribute *height = find("height"); height && !height->value.endsWith(u'%'))
                    height->value = QString::number(qRound(height->value.toDouble() * maxWidth / w));
                width->value = QString::number(maxWidth);
            }
        }
    }
    if (tag == "table" && maxWidth > 0) {
        if (Attribute *width = find("width"); width && !width->value.endsWith(u'%')
                                              && width->value.toDouble() > maxWidth)
            width->value = QString::number(maxWidth);
    }
    if (tag == "a") {
        if (!find("href"))
            return std::nullopt;
        // Links without a colour of their own take the palette's.
        static const QRegularExpression ownColour(QStringLiteral("(^|;)color:"));
        if (m_options.linkColor.isValid() && !ownColour.match(style).hasMatch())
            style = QStringLiteral("color:%1%2%3").arg(m_options.linkColor.name(), style.isEmpty() ? QString() : QStringLiteral(";"), style);
    }

    if (padCell) // last, so that it wins over the cell's own padding
        style += QStringLiteral("%1padding:%2px").arg(style.isEmpty() ? QString() : QStringLiteral(";")).arg(kMarkedPadding);

    QString open = u'<' + QLatin1String(outTag);
    for (const Attribute &a : std::as_const(attributes)) {
        open += u' ' + a.name + QLatin1String("=\"");
        appendEscaped(open, a.value, true);
        open += u'"';
    }
    if (!style.isEmpty()) {
        open += QLatin1String(" style=\"");
        appendEscaped(open, style, true);
        open += u'"';
    }
    open += u'>';
    return open;
}

/// The value to keep of one attribute, or a null text when it goes.
QString Writer::attributeValue(const QByteArray &tag, const QString &name, const QString &value)
{
    const QString v = value.trimmed();
    if (name == u"align")
        return matches(v, "^(left|right|center|justify)$") ? v : QString();
    if (name == u"valign")
        return matches(v, "^(top|middle|bottom|baseline)$") ? v : QString();
    if (name == u"dir")
        return matches(v, "^(ltr|rtl|auto)$") ? v : QString();
    if (tag == "a" && name == u"href") {
        const std::optional<QUrl> target = safeLinkTarget(value);
        return target ? target->toString(QUrl::FullyEncoded) : QString();
    }
    if (tag == "img") {
        if (name == u"src") {
            if (isInlinePicture(v))
                return v;
            if (!m_options.remoteImages)
                return {};
            // Remote pictures are shown only from the copies the client fetched itself.
            const std::optional<QString> key = remotePictureKey(v);
            if (!key)
                return {};
            if (!remotePictures.contains(*key))
                remotePictures.append(*key);
            return m_options.remotePictures.value(*key);
        }
        if (name == u"alt")
            return value.left(500);
        if (name == u"width" || name == u"height")
            return isLength(v) ? v : QString();
    }
    if (tag == "font") {
        if (name == u"color")
            return isColour(v) ? v : QString();
        if (name == u"size")
            return matches(v, "^[+-]?[1-7]$") ? v : QString();
        if (name == u"face")
            return matches(v, "^[\\w\\s,'\"-]{1,100}$") ? v : QString();
    }
    if (tag == "table" || tag == "td" || tag == "th" || tag == "tr") {
        if (name == u"bgcolor")
            return isColour(v) ? v : QString();
        if (tag != "tr" && name == u"width")
            return isLength(v) ? v : QString();
    }
    if (tag == "table" && (name == u"border" || name == u"cellpadding" || name == u"cellspacing"))
        return isCount(v) ? v : QString();
    if ((tag == "td" || tag == "th") && (name == u"colspan" || name == u"rowspan"))
        return isCount(v) ? v : QString();
    if ((tag == "td" || tag == "th") && name == u"height")
        return isLength(v) ? v : QString();
    if (tag == "ol" && name == u"start")
        return isCount(v) ? v : QString();
    if ((tag == "ol" || tag == "ul") && name == u"type")
        return matches(v, "^(1|a|i|disc|circle|square)$") ? v : QString();
    return {};
}

void Writer::run(const GumboNode *root)
{
    // Iterative, so that hostile nesting cannot exhaust the stack.
    struct Frame {
        const GumboVector *children;
        unsigned next;
        QString close;
        int depth;
        /// How many padded marked elements lie around the children.
        int padded;
    };
    // The reader's width less the padding of `padded` marked elements around a child.
    const auto widthWithin = [this](int padded) {
        return m_options.maxWidth > 0 ? std::max(kMinContentWidth, m_options.maxWidth - 2 * kMarkedPadding * padded) : 0;
    };
    std::vector<Frame> stack;
    // A marked body pads all that it holds.
    const bool bodyMarked = root->type == GUMBO_NODE_ELEMENT && carriesMarker(root->v.element);
    if (bodyMarked) {
        marked = true;
        out += paddedCellOpen();
    }
    stack.push_back({&root->v.element.children, 0, bodyMarked ? paddedCellClose() : QString(), 0, bodyMarked ? 1 : 0});
    while (!stack.empty()) {
        Frame &top = stack.back();
        if (top.next >= top.children->length) {
            out += top.close;
            stack.pop_back();
            continue;
        }
        const auto *node = static_cast<const GumboNode *>(top.children->data[top.next++]);
        const int depth = top.depth;
        const int padded = top.padded;
        switch (node->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
            appendEscaped(out, QString::fromUtf8(node->v.text.text), false);
            break;
        case GUMBO_NODE_ELEMENT: {
            const GumboElement &element = node->v.element;
            if (element.tag_namespace != GUMBO_NAMESPACE_HTML)
                break; // SVG and MathML: nothing of it is shown
            const QByteArray tag = element.tag == GUMBO_TAG_UNKNOWN ? QByteArray()
                                                                     : QByteArray(gumbo_normalized_tagname(element.tag));
            const Rule rule = rules().value(tag);
            if (rule.action == Action::drop)
                break;
            QString close;
            int childPadded = padded;
            const bool carries = carriesMarker(element);
            if (carries)
                marked = true; // even where the markup goes
            if (rule.action == Action::keep && depth < kMaxDepth) {
                const Padding padding = carries && !isVoid(rule.out) && padded < kMaxPadded ? paddingOf(rule.out)
                                                                                            : Padding::none;
                if (padding != Padding::none)
                    childPadded = padded + 1;
                // A padded element's own width (a table's) is counted inside its padding.
                const int maxWidth = widthWithin(padding == Padding::around ? childPadded : padded);
                if (const std::optional<QString> open =
                        openTag(tag, rule.out, element, maxWidth, padding == Padding::cellStyle)) {
                    if (padding == Padding::around)
                        out += paddedCellOpen();
                    out += *open;
                    if (padding == Padding::inside)
                        out += paddedCellOpen();
                    if (!isVoid(rule.out))
                        close = QStringLiteral("</%1>").arg(QLatin1String(rule.out));
                    if (padding == Padding::inside)
                        close.prepend(paddedCellClose());
                    else if (padding == Padding::around)
                        close += paddedCellClose();
                } else if (tag == "img") {
                    break;
                }
            }
            if (element.children.length > 0)
                stack.push_back({&element.children, 0, close, depth + 1, childPadded});
            else
                out += close;
            break;
        }
        case GUMBO_NODE_TEMPLATE:
        case GUMBO_NODE_COMMENT:
        case GUMBO_NODE_DOCUMENT:
            break;
        }
    }
}

const GumboNode *findBody(const GumboNode *root)
{
    if (!root || root->type != GUMBO_NODE_ELEMENT)
        return nullptr;
    const GumboVector &children = root->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        const auto *child = static_cast<const GumboNode *>(children.data[i]);
        if (child->type == GUMBO_NODE_ELEMENT && child->v.element.tag == GUMBO_TAG_BODY)
            return child;
    }
    return nullptr;
}

} // namespace

namespace mailhtml {

void appendEscaped(QString &out, QStringView text, bool attribute)
{
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': out += QLatin1String("&amp;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        case u'"':
            if (attribute) {
                out += QLatin1String("&quot;");
                break;
            }
            out += c;
            break;
        default:
            out += c;
        }
    }
}

} // namespace mailhtml

SanitizedHtml sanitizeMailHtml(const QString &html, const MailHtmlOptions &options)
{
    const QByteArray utf8 = html.toUtf8();
    GumboOptions parse = kGumboDefaultOptions;
    parse.max_errors = 0; // the errors are not used
    GumboOutput *output = gumbo_parse_with_options(&parse, utf8.constData(), size_t(utf8.size()));
    SanitizedHtml result;
    if (!output)
        return result;
    Writer writer(options);
    // Everything shown lies in the body: the head holds only metadata, styles and scripts.
    if (const GumboNode *body = findBody(output->root))
        writer.run(body);
    gumbo_destroy_output(&parse, output);
    // White space before the first element means nothing in a body; without it the output
    // reads back exactly as written.
    qsizetype lead = 0;
    while (lead < writer.out.size() && writer.out.at(lead).isSpace())
        ++lead;
    result.html = writer.out.mid(lead);
    result.marked = writer.marked;
    result.remotePictures = writer.remotePictures;
    return result;
}

SanitizedHtml MailHtmlBridge::sanitize(const QString &html, bool remoteImages, int maxWidth, const QColor &linkColor,
                                     const QVariantMap &pictures) const
{
    MailHtmlOptions options;
    options.remoteImages = remoteImages;
    for (auto it = pictures.constBegin(); it != pictures.constEnd(); ++it)
        options.remotePictures.insert(it.key(), it.value().toString());
    options.maxWidth = maxWidth;
    options.linkColor = linkColor;
    return sanitizeMailHtml(html, options);
}

} // namespace sovra
