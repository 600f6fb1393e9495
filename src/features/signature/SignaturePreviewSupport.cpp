/*
 * Backs the signature views in QML. SignatureFormat turns plain JS maps into signature fields and
 * styles, maps enum choices to and from their stored names, decodes a stored body into a map and
 * builds the body and plain text, and derives the font family and one-line rich text the preview
 * shows. SignatureImageItem takes raw image bytes, decodes them through a small cache that all
 * items share on the GUI thread, and paints them cover-cropped or fitted, optionally clipped to
 * rounded corners. A process-wide counter records every real decode, and imageDecodes reads it.
 */
#include "SignaturePreviewSupport.h"

#include "SignatureHtml.h"
#include "core/theme/Fonts.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include <atomic>

namespace sovra {

namespace {

/// Decoded images are kept no larger than this on their longer side: the preview draws
/// them at most 110 logical pixels wide, so this stays sharp at high pixel ratios.
constexpr int kMaxDecodedSide = 512;
// Images whose header size is above this many pixels are refused before any pixel is decoded; the
// product is taken in 64 bits so large sides cannot overflow int.
constexpr qint64 kMaxPixels = 50'000'000;

// Counts each call of decodeBytes, so cache hits leave it unchanged.
std::atomic<int> g_decodes = 0;

// A default Decoded, with a null image and an invalid size, stands for bytes that were refused or
// could not be read as an image.
struct Decoded
{
    QImage image;
    // The image's full displayed size before the downscale to kMaxDecodedSide, with width and
    // height swapped when the orientation tag turns it a quarter.
    QSize sourceSize;
};

Decoded decodeBytes(const QByteArray &bytes)
{
    // Counted before any check, so refused or broken bytes count as decodes too.
    ++g_decodes;
    QBuffer in;
    in.setData(bytes);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&in);
    reader.setAutoTransform(true);
    // Read from the header without decoding pixels; for a format that reports no size here,
    // neither the pixel cap nor the downscale applies.
    const QSize stored = reader.size();
    if (stored.isValid()) {
        if (qint64(stored.width()) * stored.height() > kMaxPixels)
            return {};
        // A 2000×1000 photo is decoded at 512×256, keeping its aspect ratio.
        if (std::max(stored.width(), stored.height()) > kMaxDecodedSide)
            reader.setScaledSize(stored.scaled(kMaxDecodedSide, kMaxDecodedSide, Qt::KeepAspectRatio));
    }
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // With a valid header size that size is reported rather than the decoded one, so a downscaled
    // image still gives its true dimensions.
    QSize source = stored.isValid() ? stored : image.size();
    // Auto-transform turns the pixels, but the header size is in stored orientation, so a
    // 3000×2000 image tagged with a quarter turn reports 2000×3000.
    if (reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
        source.transpose();
    return {image.convertToFormat(QImage::Format_ARGB32_Premultiplied), source};
}

/// The last few decoded images by their bytes, so that several previews of one photo
/// (the editor's template thumbnails) decode it once. Used on the GUI thread only.
const Decoded &decodedImage(const QByteArray &bytes)
{
    // Most recent first; a function-local static that lives for the whole process and has no lock.
    static QList<std::pair<QByteArray, Decoded>> recent;
    for (qsizetype i = 0; i < recent.size(); ++i) {
        // Bytes are compared by content, so equal photos held in different QByteArray objects hit
        // the same entry.
        if (recent.at(i).first == bytes) {
            if (i > 0)
                recent.move(i, 0);
            return recent.first().second;
        }
    }
    // Failed decodes are cached as well, so the same broken bytes are not decoded again while they
    // stay in the list.
    recent.prepend({bytes, decodeBytes(bytes)});
    // The returned reference points into this list and is only valid until the next call changes
    // it, so callers copy out at once.
    while (recent.size() > 8)
        recent.removeLast();
    return recent.first().second;
}

/// Text for styled text: markup characters escaped, and every space after another kept
/// as a no-break space (styled text folds runs of white space into one).
QString styledEscape(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    QChar previous;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': out += QLatin1String("&amp;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        case u'"': out += QLatin1String("&quot;"); break;
        case u' ':
            // "a  b" with two spaces becomes "a &nbsp;b": the first space stays breakable and the
            // second keeps its width.
            out += previous == u' ' ? QStringLiteral("&nbsp;") : QStringLiteral(" ");
            break;
        default: out += c;
        }
        // previous tracks the input character, not the output, so each later space of a run is
        // still recognised.
        previous = c;
    }
    return out;
}

// Families are compared case-insensitively with the database's list; the list passed in must not
// be empty, since last() is taken when none is installed.
QString firstInstalled(const QStringList &families)
{
    const QStringList installed = QFontDatabase::families();
    for (const QString &f : families) {
        if (installed.contains(f, Qt::CaseInsensitive))
            return f;
    }
    // The last one is a generic name that the system's font matching resolves.
    return families.last();
}

/// A choice given by its name or as its number.
template<typename E>
std::optional<E> choiceOf(const QVariant &value, std::optional<E> (*byName)(const QString &),
                          std::optional<E> (*ofNumber)(int))
{
    // A string is matched by name only, even when it holds digits; anything else is tried as an
    // int, and an absent value fails toInt and gives nullopt.
    if (value.userType() == QMetaType::QString)
        return byName(value.toString());
    bool isNumber = false;
    const int number = value.toInt(&isNumber);
    return isNumber ? ofNumber(number) : std::nullopt;
}

} // namespace

QVariantList SignatureFormat::themes() const
{
    QVariantList out;
    // Each theme is wrapped as a QVariant so QML gets signatureTheme values in the order
    // SignatureTheme::all() gives.
    for (const SignatureTheme &t : SignatureTheme::all())
        out.append(QVariant::fromValue(t));
    return out;
}

QStringList SignatureFormat::templates() const
{
    QStringList out;
    for (const SignatureTemplateId id : allSignatureTemplates())
        out << nameOf(id);
    return out;
}

SignatureFields SignatureFormat::fields(const QVariantMap &v) const
{
    auto text = [&v](const char *key) { return v.value(QLatin1String(key)).toString(); };
    // Missing keys read as an empty string or false; values of other types go through QVariant's
    // string and bool conversions.
    return SignatureFields(SignatureFields::Values{
        .name = text("name"),
        .title = text("title"),
        .company = text("company"),
        .phone = text("phone"),
        .web = text("web"),
        .email = text("email"),
        .address = text("address"),
        .linkedin = text("linkedin"),
        .instagram = text("instagram"),
        .youtube = text("youtube"),
        .facebook = text("facebook"),
        .photo = v.value(QStringLiteral("photo")).toBool(),
        .logo = v.value(QStringLiteral("logo")).toBool(),
    });
}

SignatureStyle SignatureFormat::style(const QVariantMap &v) const
{
    SignatureStyle::Changes c;
    // An absent key leaves themeId unset; a present one is taken as given, even when empty or
    // unknown.
    if (v.contains(QStringLiteral("themeId")))
        c.themeId = v.value(QStringLiteral("themeId")).toString();
    c.size = choiceOf(v.value(QStringLiteral("size")), signatureSizeByName, signatureSizeOf);
    c.font = choiceOf(v.value(QStringLiteral("font")), signatureFontByName, signatureFontOf);
    c.photoShape = choiceOf(v.value(QStringLiteral("photoShape")), photoShapeByName, photoShapeOf);
    // copyWith applies to a default style only the changes set here.
    return SignatureStyle().copyWith(c);
}

SignatureChoice::Template SignatureFormat::templateOf(const QString &name) const
{
    // An unknown or empty name falls back to the classic template.
    return SignatureChoice::of(signatureTemplateByName(name).value_or(SignatureTemplateId::classic));
}

QString SignatureFormat::templateName(SignatureChoice::Template choice) const
{
    // Each name method gives an empty string for a choice with no matching enum value.
    const auto v = signatureTemplateOf(choice);
    return v ? nameOf(*v) : QString();
}

QString SignatureFormat::sizeName(SignatureChoice::Size choice) const
{
    const auto v = signatureSizeOf(choice);
    return v ? nameOf(*v) : QString();
}

QString SignatureFormat::fontName(SignatureChoice::Font choice) const
{
    const auto v = signatureFontOf(choice);
    return v ? nameOf(*v) : QString();
}

QString SignatureFormat::shapeName(SignatureChoice::Shape choice) const
{
    const auto v = photoShapeOf(choice);
    return v ? nameOf(*v) : QString();
}

QVariant SignatureFormat::decode(const QString &body) const
{
    const std::optional<DecodedSignature> d = tryDecodeSignature(body);
    // A body that does not decode as a design gives a QVariant holding nullptr, which QML sees as
    // null.
    if (!d)
        return QVariant::fromValue(nullptr);
    return QVariantMap{{QStringLiteral("fields"), QVariant::fromValue(d->fields)},
                       {QStringLiteral("style"), QVariant::fromValue(d->style)},
                       {QStringLiteral("template"), nameOf(d->templateId)}};
}

QString SignatureFormat::storedBody(const QString &templateName, const SignatureFields &fields,
                                    const SignatureStyle &style) const
{
    // An unknown template name stores the body with the classic template, the same fallback as
    // templateOf.
    return buildSignatureHtml(signatureTemplateByName(templateName).value_or(SignatureTemplateId::classic), fields,
                              style);
}

QString SignatureFormat::plainText(const SignatureFields &fields) const { return buildSignaturePlainText(fields); }

QString SignatureFormat::fontFamily(const SignatureStyle &style) const
{
    // Sans uses the interface's own family.
    switch (style.font()) {
    case SignatureFont::serif:
        return firstInstalled({QStringLiteral("Georgia"), QStringLiteral("Times New Roman"), QStringLiteral("serif")});
    case SignatureFont::modern:
        return firstInstalled({QStringLiteral("Trebuchet MS"), QStringLiteral("Verdana"), QStringLiteral("Tahoma")});
    case SignatureFont::sans:
        break;
    }
    return interfaceFontFamily();
}

QString SignatureFormat::compactRichText(const SignatureFields &fields) const
{
    const QString name = fields.trimmedName();
    // An empty name becomes a bold no-break space rather than an empty tag.
    QString out = QStringLiteral("<b>") + (name.isEmpty() ? QStringLiteral("&nbsp;") : styledEscape(name))
        + QStringLiteral("</b>");
    const QString titleLine = fields.titleLine();
    if (!titleLine.isEmpty())
        out += QStringLiteral(" — ") + styledEscape(titleLine);
    const QList<SignatureContact> contacts = fields.contacts();
    if (!contacts.isEmpty()) {
        QStringList texts;
        for (const SignatureContact &c : contacts)
            texts << styledEscape(c.text);
        // Each run of spaces ends in a breaking one, so a wrapped line starts with text.
        out += QStringLiteral("&nbsp;&nbsp; |&nbsp;&nbsp; ") + texts.join(QStringLiteral("&nbsp; ·&nbsp; "));
    }
    return out;
}

// Reads the counter that decodeBytes raises.
int SignatureFormat::imageDecodes() const { return g_decodes.load(); }

SignatureImageItem::SignatureImageItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void SignatureImageItem::setSource(const QVariant &value)
{
    // Anything that is not a QByteArray, null included, is treated as empty bytes.
    const QByteArray bytes = value.typeId() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
    // Equal bytes return early, so setting the same image again neither decodes, repaints nor
    // emits.
    if (bytes == m_source)
        return;
    m_source = bytes;
    if (bytes.isEmpty()) {
        m_image = QImage();
        m_sourceSize = QSize();
    } else {
        // Image and size are copied out of the cache entry at once, because the reference is only
        // good until the cache next changes; QImage copies share their pixels.
        const Decoded &d = decodedImage(bytes);
        m_image = d.image;
        m_sourceSize = d.sourceSize;
    }
    // An emptied source clears decoded, sourceWidth and sourceHeight, all notified by
    // sourceChanged.
    update();
    emit sourceChanged();
}

void SignatureImageItem::setFit(bool v)
{
    if (v == m_fit)
        return;
    m_fit = v;
    update();
    // fit and radius share shapeChanged.
    emit shapeChanged();
}

void SignatureImageItem::setRadius(double v)
{
    // qFuzzyCompare is relative, so a change between 0 and any non-zero radius is always seen.
    if (qFuzzyCompare(v, m_radius))
        return;
    m_radius = v;
    update();
    emit shapeChanged();
}

void SignatureImageItem::paint(QPainter *p)
{
    // Nothing is drawn for an empty source or a zero-size item, which also keeps the divisions
    // below from dividing by zero.
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    const QRectF box(0, 0, width(), height());
    const QSizeF img = m_image.size();
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_fit) {
        // Fit uses the smaller ratio: a 512×256 image in a 100×100 box scales by 100/512 to 100×50
        // and is centred; the radius plays no part here.
        const double scale = std::min(box.width() / img.width(), box.height() / img.height());
        const QSizeF drawn = img * scale;
        p->drawImage(QRectF(box.center().x() - drawn.width() / 2, box.center().y() - drawn.height() / 2, drawn.width(),
                            drawn.height()),
                     m_image);
        return;
    }
    // Cover: the middle of the image, cut to the box's proportions.
    const double scale = std::max(box.width() / img.width(), box.height() / img.height());
    // Cover uses the larger ratio: 512×256 in 100×100 scales by 100/256, so a 256×256 cut is taken
    // starting at x 128.
    const QSizeF cut(box.width() / scale, box.height() / scale);
    const QRectF source((img.width() - cut.width()) / 2, (img.height() - cut.height()) / 2, cut.width(), cut.height());
    if (m_radius > 0) {
        QPainterPath clip;
        // The radius is capped at half the shorter side, so half the side gives a circle and
        // larger values cannot distort the corners.
        const double r = std::min({m_radius, box.width() / 2, box.height() / 2});
        clip.addRoundedRect(box, r, r);
        p->setClipPath(clip);
    }
    p->drawImage(box, m_image, source);
}

} // namespace sovra
