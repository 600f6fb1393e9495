// The designed e-mail signature: its enumerations, colour themes, style and person fields,
// and the marker comment that carries the whole design at the start of a stored body.
//
// A stored designed signature is "<!--sovra-sig:" + base64(UTF-8 JSON) + "-->", a line feed
// and the template's HTML. Everything here is plain QtCore (the theme colour aside, which
// lives with the painting code) so that the decoder can be fuzzed on its own.
#pragma once

#include <QHashFunctions>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <optional>

class QColor;

namespace sovra {

enum class SignatureTemplateId { pro, classic, minimal, card, compact };
enum class SignatureSize { small, medium, large };
enum class SignatureFont { sans, serif, modern };
enum class PhotoShape { circle, rounded };
enum class SignatureIcon { phone, mail, web, address, linkedin, instagram, youtube, facebook };

inline size_t qHash(SignatureIcon icon, size_t seed = 0) noexcept { return ::qHash(int(icon), seed); }

/// The design's choices as views compare them by name (QML `SignatureChoice.Large`), one
/// value for each of the enumerations above and in their order. Only their names (nameOf)
/// are stored and sent.
namespace SignatureChoice {
Q_NAMESPACE
enum Template { Pro, Classic, Minimal, Card, Compact };
Q_ENUM_NS(Template)
enum Size { Small, Medium, Large };
Q_ENUM_NS(Size)
enum Font { Sans, Serif, Modern };
Q_ENUM_NS(Font)
enum Shape { Circle, Rounded };
Q_ENUM_NS(Shape)

inline Template of(SignatureTemplateId v) { return Template(int(v)); }
inline Size of(SignatureSize v) { return Size(int(v)); }
inline Font of(SignatureFont v) { return Font(int(v)); }
inline Shape of(PhotoShape v) { return Shape(int(v)); }
} // namespace SignatureChoice

/// The enumeration's value of a choice (none for a number outside the choices).
std::optional<SignatureTemplateId> signatureTemplateOf(int choice);
std::optional<SignatureSize> signatureSizeOf(int choice);
std::optional<SignatureFont> signatureFontOf(int choice);
std::optional<PhotoShape> photoShapeOf(int choice);

/// The value's name: its text form in the marker JSON, in file names and in QML.
QString nameOf(SignatureTemplateId v);
QString nameOf(SignatureSize v);
QString nameOf(SignatureFont v);
QString nameOf(PhotoShape v);
QString nameOf(SignatureIcon v);

/// The value whose name is exactly `name` (case-sensitive), or none.
std::optional<SignatureTemplateId> signatureTemplateByName(const QString &name);
std::optional<SignatureSize> signatureSizeByName(const QString &name);
std::optional<SignatureFont> signatureFontByName(const QString &name);
std::optional<PhotoShape> photoShapeByName(const QString &name);
std::optional<SignatureIcon> signatureIconByName(const QString &name);

/// Every value of an enumeration, in declared order.
const QList<SignatureTemplateId> &allSignatureTemplates();
const QList<SignatureSize> &allSignatureSizes();

/// The scale applied to every length: 0.88, 1 or 1.15.
double scaleOf(SignatureSize size);

/// One of the eight colour themes.
class SignatureTheme
{
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString hex READ hex CONSTANT)
public:
    SignatureTheme() = default;
    SignatureTheme(QString id, QString hex) : m_id(std::move(id)), m_hex(std::move(hex)) {}

    const QString &id() const { return m_id; }
    /// "#" and six upper-case hexadecimal digits, written unchanged into the HTML.
    const QString &hex() const { return m_hex; }
    /// The hex text as an opaque sRGB colour.
    QColor color() const;

    /// The eight themes in their fixed order (green first).
    static const QList<SignatureTheme> &all();
    /// The theme whose id equals `id` exactly; any other text gives green.
    static const SignatureTheme &byId(const QString &id);

    bool operator==(const SignatureTheme &o) const { return m_id == o.m_id && m_hex == o.m_hex; }

private:
    QString m_id;
    QString m_hex;
};

/// How a designed signature is drawn: theme, size, font and photo shape.
class SignatureStyle
{
    Q_GADGET
    Q_PROPERTY(QString themeId READ themeId CONSTANT)
    Q_PROPERTY(sovra::SignatureChoice::Size size READ sizeChoice CONSTANT)
    Q_PROPERTY(sovra::SignatureChoice::Font font READ fontChoice CONSTANT)
    Q_PROPERTY(sovra::SignatureChoice::Shape photoShape READ photoShapeChoice CONSTANT)
    Q_PROPERTY(double scale READ scale CONSTANT)
    Q_PROPERTY(QString themeHex READ themeHex CONSTANT)
public:
    /// The default style: green, medium, sans, rounded.
    SignatureStyle() = default;
    SignatureStyle(QString themeId, SignatureSize size, SignatureFont font, PhotoShape photoShape)
        : m_themeId(std::move(themeId)), m_size(size), m_font(font), m_photoShape(photoShape)
    {
    }

    /// Kept as given, also when it names none of the themes (that draws as green).
    const QString &themeId() const { return m_themeId; }
    SignatureSize size() const { return m_size; }
    SignatureFont font() const { return m_font; }
    PhotoShape photoShape() const { return m_photoShape; }
    const SignatureTheme &theme() const { return SignatureTheme::byId(m_themeId); }

    struct Changes
    {
        std::optional<QString> themeId;
        std::optional<SignatureSize> size;
        std::optional<SignatureFont> font;
        std::optional<PhotoShape> photoShape;
    };
    /// A copy with every given value replaced.
    SignatureStyle copyWith(const Changes &c) const;

    SignatureChoice::Size sizeChoice() const { return SignatureChoice::of(m_size); }
    SignatureChoice::Font fontChoice() const { return SignatureChoice::of(m_font); }
    SignatureChoice::Shape photoShapeChoice() const { return SignatureChoice::of(m_photoShape); }
    double scale() const { return scaleOf(m_size); }
    QString themeHex() const { return theme().hex(); }

    bool operator==(const SignatureStyle &o) const
    {
        return m_themeId == o.m_themeId && m_size == o.m_size && m_font == o.m_font && m_photoShape == o.m_photoShape;
    }

private:
    QString m_themeId = QStringLiteral("green");
    SignatureSize m_size = SignatureSize::medium;
    SignatureFont m_font = SignatureFont::sans;
    PhotoShape m_photoShape = PhotoShape::rounded;
};

/// One contact line: its icon, the text shown and where it links (empty: no link).
struct SignatureContact
{
    SignatureIcon icon;
    QString text;
    QString link;
    bool operator==(const SignatureContact &) const = default;
};

/// One social network link as typed (trimmed); writers normalise it with `_href`.
struct SignatureSocial
{
    SignatureIcon icon;
    QString link;
    bool operator==(const SignatureSocial &) const = default;
};

/// The person's texts and the two image flags, every text kept as entered.
class SignatureFields
{
    Q_GADGET
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString company READ company CONSTANT)
    Q_PROPERTY(QString phone READ phone CONSTANT)
    Q_PROPERTY(QString web READ web CONSTANT)
    Q_PROPERTY(QString email READ email CONSTANT)
    Q_PROPERTY(QString address READ address CONSTANT)
    Q_PROPERTY(QString linkedin READ linkedin CONSTANT)
    Q_PROPERTY(QString instagram READ instagram CONSTANT)
    Q_PROPERTY(QString youtube READ youtube CONSTANT)
    Q_PROPERTY(QString facebook READ facebook CONSTANT)
    Q_PROPERTY(bool photo READ photo CONSTANT)
    Q_PROPERTY(bool logo READ logo CONSTANT)
    // Derived values for views: the trimmed name, title and company, the title line, and
    // the contacts ({icon, text, link}) and socials ({icon, link}) as lists of maps.
    Q_PROPERTY(QString trimmedName READ trimmedName CONSTANT)
    Q_PROPERTY(QString trimmedTitle READ trimmedTitle CONSTANT)
    Q_PROPERTY(QString trimmedCompany READ trimmedCompany CONSTANT)
    Q_PROPERTY(QString titleLine READ titleLine CONSTANT)
    Q_PROPERTY(QVariantList contactList READ contactList CONSTANT)
    Q_PROPERTY(QVariantList socialList READ socialList CONSTANT)
public:
    struct Values
    {
        QString name;
        QString title;
        QString company;
        QString phone;
        QString web;
        QString email;
        QString address;
        QString linkedin;
        QString instagram;
        QString youtube;
        QString facebook;
        bool photo = false;
        bool logo = false;
        bool operator==(const Values &) const = default;
    };

    SignatureFields() = default;
    explicit SignatureFields(Values v) : m(std::move(v)) {}

    const QString &name() const { return m.name; }
    const QString &title() const { return m.title; }
    const QString &company() const { return m.company; }
    const QString &phone() const { return m.phone; }
    const QString &web() const { return m.web; }
    const QString &email() const { return m.email; }
    const QString &address() const { return m.address; }
    const QString &linkedin() const { return m.linkedin; }
    const QString &instagram() const { return m.instagram; }
    const QString &youtube() const { return m.youtube; }
    const QString &facebook() const { return m.facebook; }
    bool photo() const { return m.photo; }
    bool logo() const { return m.logo; }
    const Values &values() const { return m; }

    /// A copy with only the mail address replaced.
    SignatureFields copyWith(const QString &email) const;

    /// Phone, mail, web and address, in that order, each skipped when its trimmed text is
    /// empty: the phone links "tel:" with its digits and "+", the mail "mailto:", the web
    /// its `_href`, the address nothing.
    QList<SignatureContact> contacts() const;
    /// LinkedIn, Instagram, YouTube and Facebook, each skipped when its trimmed text is empty.
    QList<SignatureSocial> socials() const;

    QString trimmedName() const { return m.name.trimmed(); }
    QString trimmedTitle() const { return m.title.trimmed(); }
    QString trimmedCompany() const { return m.company.trimmed(); }
    /// The trimmed title and company, the non-empty ones joined with " · ".
    QString titleLine() const;
    QVariantList contactList() const;
    QVariantList socialList() const;

    bool operator==(const SignatureFields &o) const { return m == o.m; }

private:
    Values m;
};

/// A web text as a link: trimmed, with "https://" put in front unless it already begins
/// with "http://" or "https://" in any letter case.
QString _href(const QString &text);

/// The marker comment of a design: "<!--sovra-sig:", the base64 of the JSON, "-->".
QString _encodeMeta(SignatureTemplateId templateId, const SignatureFields &fields, const SignatureStyle &style);
/// The marker's JSON, compact, with the eighteen keys in their fixed order.
QByteArray _encodeMetaJson(SignatureTemplateId templateId, const SignatureFields &fields, const SignatureStyle &style);

struct DecodedSignature
{
    SignatureFields fields;
    SignatureStyle style;
    SignatureTemplateId templateId = SignatureTemplateId::classic;
    bool operator==(const DecodedSignature &o) const
    {
        return fields == o.fields && style == o.style && templateId == o.templateId;
    }
};

/// The design carried by a stored body's marker, or none for a plain-text or unreadable
/// body. Never throws.
std::optional<DecodedSignature> tryDecodeSignature(const QString &body) noexcept;

} // namespace sovra

Q_DECLARE_METATYPE(sovra::SignatureTheme)
Q_DECLARE_METATYPE(sovra::SignatureFields)
Q_DECLARE_METATYPE(sovra::SignatureStyle)
