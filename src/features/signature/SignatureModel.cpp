/*
 * Translates a signature design between its enumerations, names and view choices, and carries the
 * whole design in a marker comment and back. The name tables are indexed by enum value: nameOf
 * reads them, byName searches them, and the encoder and decoder both use those names.
 * _encodeMetaJson writes the JSON by hand with fixed short keys, and _encodeMeta wraps its base64
 * in kMarkerPrefix and kMarkerEnd. decode undoes each step strictly and returns none at the first
 * failure; tryDecodeSignature also turns a thrown exception into none. The themes, scales and
 * contact or social lists derive view values from a style or a set of fields.
 */
#include "SignatureModel.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringDecoder>
#include <QVariantMap>

#include <cmath>
#include <exception>

namespace sovra {

namespace {

// Each table's order must match its enumeration's declared order: nameOf(SignatureSize::large)
// reads kSizeNames[2], "large", and byName returns E(2) for "large".
const char *const kTemplateNames[] = {"pro", "classic", "minimal", "card", "compact"};
const char *const kSizeNames[] = {"small", "medium", "large"};
const char *const kFontNames[] = {"sans", "serif", "modern"};
const char *const kShapeNames[] = {"circle", "rounded"};
const char *const kIconNames[] = {"phone", "mail", "web", "address", "linkedin", "instagram", "youtube", "facebook"};

// Linear and case-sensitive; "Large" and an empty name give none because no entry equals them.
template<class E, size_t N>
std::optional<E> byName(const char *const (&names)[N], const QString &name)
{
    for (size_t i = 0; i < N; ++i) {
        if (name == QLatin1String(names[i]))
            return E(i);
    }
    return std::nullopt;
}

// The encoder writes these same two strings that decode looks for.
const QString kMarkerPrefix = QStringLiteral("<!--sovra-sig:");
const QString kMarkerEnd = QStringLiteral("-->");

/// A JSON string literal: quotation mark, backslash and control characters escaped,
/// everything else (non-ASCII included) written as itself in UTF-8.
void appendJsonString(QByteArray &out, const QString &text)
{
    // The escaping runs over UTF-16 units and the result is converted to UTF-8 once at the end.
    // For example, a tab becomes \t and a quotation mark becomes \".
    QString escaped;
    escaped.reserve(text.size() + 2);
    escaped += u'"';
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"': escaped += QLatin1String("\\\""); break;
        case u'\\': escaped += QLatin1String("\\\\"); break;
        case u'\b': escaped += QLatin1String("\\b"); break;
        case u'\f': escaped += QLatin1String("\\f"); break;
        case u'\n': escaped += QLatin1String("\\n"); break;
        case u'\r': escaped += QLatin1String("\\r"); break;
        case u'\t': escaped += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                escaped += QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0'));
            else
                escaped += c;
        }
    }
    escaped += u'"';
    // Surrogate pairs become one UTF-8 sequence here.
    out += escaped.toUtf8();
}

// The key is written raw without escaping, so only keys that need no escaping may be passed;
// `first` leaves out the comma before the opening key.
void appendKey(QByteArray &out, const char *key, bool first = false)
{
    if (!first)
        out += ',';
    out += '"';
    out += key;
    out += "\":";
}

/// How a decoded JSON value reads as text: strings as they are, numbers and booleans in
/// their usual written form; absent and null give none.
std::optional<QString> writtenForm(const QJsonValue &v)
{
    // A value of any type still yields text, so a marker with a number or a boolean where a string
    // belongs keeps that value instead of losing it.
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const QVariant variant = v.toVariant();
        // A whole number parsed as an integer prints without a fraction, so "p":5 gives "5".
        if (variant.typeId() == QMetaType::LongLong)
            return QString::number(variant.toLongLong());
        const double d = v.toDouble();
        // "p":5.0 parses as a double and prints "5". It is whole, and has no 'e' or '.', so ".0"
        // is appended to give "5.0". By contrast, 1e21 prints "1e+21" and is left as it is.
        QString text = QString::number(d, 'g', QLocale::FloatingPointShortest);
        // A number written with a fraction stays one ("5.0"), as the writer typed it.
        if (std::isfinite(d) && d == std::trunc(d) && !text.contains(u'e') && !text.contains(u'.'))
            text += QStringLiteral(".0");
        return text;
    }
    // Arrays and objects come back as compact JSON text, so [1, 2] gives "[1,2]".
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return std::nullopt;
    }
    // A type not handled above gives none.
    return std::nullopt;
}

// A missing or null key gives an empty string.
QString textOf(const QJsonObject &o, const char *key)
{
    return writtenForm(o.value(QLatin1String(key))).value_or(QString());
}

// Only a string value is looked up. A missing key, another type or an unknown name gives the
// fallback, so "sz":"huge" or "sz":2 both read as medium.
template<class E>
E enumOf(const QJsonObject &o, const char *key, std::optional<E> (*lookup)(const QString &), E fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isString())
        return fallback;
    return lookup(v.toString()).value_or(fallback);
}

std::optional<DecodedSignature> decode(const QString &body)
{
    // Leading white space such as blank lines is skipped; after it the marker must begin exactly.
    qsizetype start = 0;
    while (start < body.size() && body.at(start).isSpace())
        ++start;
    if (QStringView(body).mid(start, kMarkerPrefix.size()) != kMarkerPrefix)
        return std::nullopt;
    const qsizetype payloadStart = start + kMarkerPrefix.size();
    // The first "-->" after the prefix ends the payload; none is returned if there is none.
    const qsizetype end = body.indexOf(kMarkerEnd, payloadStart);
    if (end < 0)
        return std::nullopt;
    const QStringView payload = QStringView(body).mid(payloadStart, end - payloadStart);
    // "<!--sovra-sig:-->" carries nothing, so it is treated as plain text.
    if (payload.isEmpty())
        return std::nullopt;

    QByteArray ascii;
    ascii.reserve(payload.size());
    // A character at 0x80 or above is rejected here, because a cast to char would keep only its
    // low byte.
    for (const QChar c : payload) {
        if (c.unicode() >= 0x80)
            return std::nullopt;
        ascii += char(c.unicode());
    }
    // With the abort flag, an invalid character or bad padding fails the decode instead of being
    // skipped.
    const QByteArray::FromBase64Result raw =
        QByteArray::fromBase64Encoding(ascii, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!raw)
        return std::nullopt;

    // Strict UTF-8: any malformed sequence fails the whole marker. A byte-order mark is
    // not JSON either.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    // ConvertInitialBom keeps a leading byte-order mark as U+FEFF in the text, which lets the
    // check below see and reject it.
    const QString json = utf8.decode(*raw);
    if (utf8.hasError() || json.startsWith(QChar(0xFEFF)))
        return std::nullopt;

    QJsonParseError error{};
    // The top level must be an object; a valid array or string still gives none.
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();

    DecodedSignature out;
    out.templateId = enumOf<SignatureTemplateId>(o, "t", signatureTemplateByName, SignatureTemplateId::classic);
    // The mail address is never read from the marker and comes back empty; copyWith(email)
    // supplies it. The photo and logo flags are set only by JSON true, so "true" or 1 read as
    // false.
    out.fields = SignatureFields(SignatureFields::Values{
        .name = textOf(o, "n"),
        .title = textOf(o, "ti"),
        .company = textOf(o, "c"),
        .phone = textOf(o, "p"),
        .web = textOf(o, "w"),
        .email = QString(),
        .address = textOf(o, "adr"),
        .linkedin = textOf(o, "li"),
        .instagram = textOf(o, "ig"),
        .youtube = textOf(o, "yt"),
        .facebook = textOf(o, "fb"),
        .photo = o.value(QLatin1String("ph")) == QJsonValue(true),
        .logo = o.value(QLatin1String("lg")) == QJsonValue(true),
    });
    // The theme keeps any written form, so "th":3 becomes "3"; byId later draws that as green. A
    // missing key gives "green", medium, sans and rounded.
    out.style = SignatureStyle(writtenForm(o.value(QLatin1String("th"))).value_or(QStringLiteral("green")),
                               enumOf<SignatureSize>(o, "sz", signatureSizeByName, SignatureSize::medium),
                               enumOf<SignatureFont>(o, "fn", signatureFontByName, SignatureFont::sans),
                               enumOf<PhotoShape>(o, "ps", photoShapeByName, PhotoShape::rounded));
    return out;
}

} // namespace

// Each value's name is the table entry at its enum index.
QString nameOf(SignatureTemplateId v) { return QLatin1String(kTemplateNames[int(v)]); }
QString nameOf(SignatureSize v) { return QLatin1String(kSizeNames[int(v)]); }
QString nameOf(SignatureFont v) { return QLatin1String(kFontNames[int(v)]); }
QString nameOf(PhotoShape v) { return QLatin1String(kShapeNames[int(v)]); }
QString nameOf(SignatureIcon v) { return QLatin1String(kIconNames[int(v)]); }

std::optional<SignatureTemplateId> signatureTemplateByName(const QString &name)
{
    return byName<SignatureTemplateId>(kTemplateNames, name);
}
std::optional<SignatureSize> signatureSizeByName(const QString &name) { return byName<SignatureSize>(kSizeNames, name); }
std::optional<SignatureFont> signatureFontByName(const QString &name) { return byName<SignatureFont>(kFontNames, name); }
std::optional<PhotoShape> photoShapeByName(const QString &name) { return byName<PhotoShape>(kShapeNames, name); }
std::optional<SignatureIcon> signatureIconByName(const QString &name) { return byName<SignatureIcon>(kIconNames, name); }

// The views' choices mirror the enumerations value for value.
static_assert(SignatureChoice::Pro == int(SignatureTemplateId::pro)
              && SignatureChoice::Classic == int(SignatureTemplateId::classic)
              && SignatureChoice::Minimal == int(SignatureTemplateId::minimal)
              && SignatureChoice::Card == int(SignatureTemplateId::card)
              && SignatureChoice::Compact == int(SignatureTemplateId::compact));
static_assert(SignatureChoice::Small == int(SignatureSize::small) && SignatureChoice::Medium == int(SignatureSize::medium)
              && SignatureChoice::Large == int(SignatureSize::large));
static_assert(SignatureChoice::Sans == int(SignatureFont::sans) && SignatureChoice::Serif == int(SignatureFont::serif)
              && SignatureChoice::Modern == int(SignatureFont::modern));
static_assert(SignatureChoice::Circle == int(PhotoShape::circle)
              && SignatureChoice::Rounded == int(PhotoShape::rounded));

namespace {
template<typename E>
std::optional<E> ofChoice(int choice, int last)
{
    // The range is inclusive: signatureSizeOf(2) gives large, while 3 or -1 give none.
    if (choice < 0 || choice > last)
        return std::nullopt;
    return E(choice);
}
} // namespace

std::optional<SignatureTemplateId> signatureTemplateOf(int choice)
{
    return ofChoice<SignatureTemplateId>(choice, SignatureChoice::Compact);
}
std::optional<SignatureSize> signatureSizeOf(int choice)
{
    return ofChoice<SignatureSize>(choice, SignatureChoice::Large);
}
std::optional<SignatureFont> signatureFontOf(int choice)
{
    return ofChoice<SignatureFont>(choice, SignatureChoice::Modern);
}
std::optional<PhotoShape> photoShapeOf(int choice)
{
    return ofChoice<PhotoShape>(choice, SignatureChoice::Rounded);
}

const QList<SignatureTemplateId> &allSignatureTemplates()
{
    // Built once on first call and shared by all callers.
    static const QList<SignatureTemplateId> all = {SignatureTemplateId::pro, SignatureTemplateId::classic,
                                                   SignatureTemplateId::minimal, SignatureTemplateId::card,
                                                   SignatureTemplateId::compact};
    return all;
}

const QList<SignatureSize> &allSignatureSizes()
{
    static const QList<SignatureSize> all = {SignatureSize::small, SignatureSize::medium, SignatureSize::large};
    return all;
}

double scaleOf(SignatureSize size)
{
    switch (size) {
    case SignatureSize::small: return 0.88;
    case SignatureSize::medium: return 1.0;
    case SignatureSize::large: return 1.15;
    }
    // Reached only for a value outside the enumeration.
    return 1.0;
}

const QList<SignatureTheme> &SignatureTheme::all()
{
    // Green must stay first, because byId falls back to the first entry.
    static const QList<SignatureTheme> themes = {
        {QStringLiteral("green"), QStringLiteral("#16A45F")},  {QStringLiteral("blue"), QStringLiteral("#2F80ED")},
        {QStringLiteral("coral"), QStringLiteral("#F2634F")},  {QStringLiteral("mauve"), QStringLiteral("#B76BB5")},
        {QStringLiteral("olive"), QStringLiteral("#8F9A3C")},  {QStringLiteral("gold"), QStringLiteral("#D9A02F")},
        {QStringLiteral("maroon"), QStringLiteral("#7B1E1E")}, {QStringLiteral("steel"), QStringLiteral("#2B7A9E")},
    };
    return themes;
}

const SignatureTheme &SignatureTheme::byId(const QString &id)
{
    const QList<SignatureTheme> &themes = all();
    for (const SignatureTheme &t : themes) {
        if (t.id() == id)
            return t;
    }
    // An unknown or empty id gives green.
    return themes.first();
}

// Each unset optional keeps the current value.
SignatureStyle SignatureStyle::copyWith(const Changes &c) const
{
    return SignatureStyle(c.themeId.value_or(m_themeId), c.size.value_or(m_size), c.font.value_or(m_font),
                          c.photoShape.value_or(m_photoShape));
}

SignatureFields SignatureFields::copyWith(const QString &email) const
{
    Values v = m;
    v.email = email;
    return SignatureFields(std::move(v));
}

QList<SignatureContact> SignatureFields::contacts() const
{
    QList<SignatureContact> out;
    const QString phone = m.phone.trimmed();
    if (!phone.isEmpty()) {
        // Only digits and '+' reach the link: " +33 (0)6 12 " shows "+33 (0)6 12" and links
        // "tel:+330612".
        QString dial;
        for (const QChar c : phone) {
            if ((c >= u'0' && c <= u'9') || c == u'+')
                dial += c;
        }
        out.append({SignatureIcon::phone, phone, QStringLiteral("tel:") + dial});
    }
    const QString email = m.email.trimmed();
    // The mail text is not checked; it is only trimmed and prefixed.
    if (!email.isEmpty())
        out.append({SignatureIcon::mail, email, QStringLiteral("mailto:") + email});
    const QString web = m.web.trimmed();
    if (!web.isEmpty())
        out.append({SignatureIcon::web, web, _href(web)});
    const QString address = m.address.trimmed();
    if (!address.isEmpty())
        out.append({SignatureIcon::address, address, QString()});
    return out;
}

QList<SignatureSocial> SignatureFields::socials() const
{
    QList<SignatureSocial> out;
    // The array order fixes the output order; the pointers refer into m and live only during this
    // call.
    const std::pair<SignatureIcon, const QString *> entries[] = {
        {SignatureIcon::linkedin, &m.linkedin},
        {SignatureIcon::instagram, &m.instagram},
        {SignatureIcon::youtube, &m.youtube},
        {SignatureIcon::facebook, &m.facebook},
    };
    for (const auto &[icon, text] : entries) {
        const QString link = text->trimmed();
        if (!link.isEmpty())
            out.append({icon, link});
    }
    return out;
}

QString SignatureFields::titleLine() const
{
    QStringList parts;
    // A title of " Lead " and an empty company give "Lead"; with a company of "Studio" the result
    // is "Lead · Studio".
    for (const QString &t : {m.title.trimmed(), m.company.trimmed()}) {
        if (!t.isEmpty())
            parts << t;
    }
    return parts.join(QStringLiteral(" · "));
}

QVariantList SignatureFields::contactList() const
{
    QVariantList out;
    // The icon goes to QML as its name, such as "phone", and the address keeps an empty link.
    for (const SignatureContact &c : contacts())
        out.append(QVariantMap{{QStringLiteral("icon"), nameOf(c.icon)},
                               {QStringLiteral("text"), c.text},
                               {QStringLiteral("link"), c.link}});
    return out;
}

QVariantList SignatureFields::socialList() const
{
    QVariantList out;
    for (const SignatureSocial &s : socials())
        out.append(QVariantMap{{QStringLiteral("icon"), nameOf(s.icon)}, {QStringLiteral("link"), s.link}});
    return out;
}

QString _href(const QString &text)
{
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || t.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return t;
    return QStringLiteral("https://") + t;
}

QByteArray _encodeMetaJson(SignatureTemplateId templateId, const SignatureFields &fields, const SignatureStyle &style)
{
    const SignatureFields::Values &f = fields.values();
    QByteArray out;
    out.reserve(256);
    out += '{';
    // "v":2 comes first and decode does not read it. Texts are written untrimmed and the mail
    // address is not written, which makes 1 + 11 + 2 + 4 = 18 keys.
    appendKey(out, "v", true);
    out += '2';
    const std::pair<const char *, QString> texts[] = {
        {"t", nameOf(templateId)}, {"n", f.name},          {"ti", f.title},        {"c", f.company},
        {"p", f.phone},            {"w", f.web},           {"adr", f.address},     {"li", f.linkedin},
        {"ig", f.instagram},       {"yt", f.youtube},      {"fb", f.facebook},
    };
    for (const auto &[key, value] : texts) {
        appendKey(out, key);
        appendJsonString(out, value);
    }
    appendKey(out, "ph");
    out += f.photo ? "true" : "false";
    appendKey(out, "lg");
    out += f.logo ? "true" : "false";
    const std::pair<const char *, QString> styleTexts[] = {
        {"th", style.themeId()}, {"sz", nameOf(style.size())}, {"fn", nameOf(style.font())}, {"ps", nameOf(style.photoShape())},
    };
    for (const auto &[key, value] : styleTexts) {
        appendKey(out, key);
        appendJsonString(out, value);
    }
    out += '}';
    return out;
}

QString _encodeMeta(SignatureTemplateId templateId, const SignatureFields &fields, const SignatureStyle &style)
{
    // Base64 output is plain ASCII, so the Latin-1 conversion keeps it exactly.
    return kMarkerPrefix + QString::fromLatin1(_encodeMetaJson(templateId, fields, style).toBase64()) + kMarkerEnd;
}

std::optional<DecodedSignature> tryDecodeSignature(const QString &body) noexcept
{
    // Any exception, not only a failed allocation, is turned into none so that the noexcept
    // promise holds.
    try {
        return decode(body);
    } catch (...) {
        // Out of memory while decoding a huge body: a body that cannot be read is plain text.
        return std::nullopt;
    }
}

} // namespace sovra
