/*
 * Turns a signature's fields and style into mail HTML made of nested tables with inline styles,
 * and into plain text. A Builder works out the escaped texts, font stack, accent colour and image
 * sources once. One of its five template methods then assembles the markup, and _wrapSignature
 * encloses it in an outer div. buildSignatureHtmlForSending takes its image sources from a
 * SignatureAssets, while buildSignatureHtml puts _encodeMeta's marker first and passes empty
 * assets, so the stored copy carries no images. Every length goes through _scaled, so the whole
 * design grows or shrinks with the signature's size.
 */
#include "SignatureHtml.h"

#include "BuildConfig.h"

#include <QUrl>

#include <cmath>

namespace sovra {

namespace {

// Fixed text, muted-text, border and card-background colours shared by all templates; only the
// accent colour comes from the style's theme.
const QString kInk = QStringLiteral("#0B1F17");
const QString kMuted = QStringLiteral("#5A6D65");
const QString kLine = QStringLiteral("#E6EAE8");
const QString kCard = QStringLiteral("#F4F7F5");

/// The opening of every table, without its closing bracket.
const QString kT = QStringLiteral("<table cellpadding=\"0\" cellspacing=\"0\" border=\"0\"");

// The sans case and any value the switch does not match both fall through to the system sans stack
// returned at the end.
QString fontStack(SignatureFont font)
{
    switch (font) {
    case SignatureFont::serif: return QStringLiteral("Georgia,'Times New Roman',Times,serif");
    case SignatureFont::modern: return QStringLiteral("'Trebuchet MS',Verdana,Tahoma,sans-serif");
    case SignatureFont::sans: break;
    }
    return QStringLiteral("-apple-system,BlinkMacSystemFont,'Segoe UI',Roboto,Helvetica,Arial,sans-serif");
}

/// Everything one template needs, worked out once.
class Builder
{
public:
    // Name, title and company are trimmed and escaped once here, but contacts stay raw and are
    // escaped wherever they are used. m_radius calls px(), which reads m_size, so m_size must stay
    // the first declared member to be initialised before this initialiser runs.
    Builder(const SignatureFields &fields, const SignatureStyle &style, const SignatureAssets &assets)
        : m_size(style.size()), m_assets(assets), m_font(fontStack(style.font())),
          m_accent(style.theme().hex()), m_name(_esc(fields.name().trimmed())),
          m_title(_esc(fields.title().trimmed())), m_company(_esc(fields.company().trimmed())),
          m_contacts(fields.contacts()), m_socials(fields.socials()),
          m_radius(style.photoShape() == PhotoShape::circle ? QStringLiteral("50%") : px(12))
    {
        // The title line keeps only the non-empty parts, so a lone company gives just the company
        // and two empty parts give an empty string, which makes the templates skip that line.
        QStringList line;
        for (const QString &t : {m_title, m_company}) {
            if (!t.isEmpty())
                line << t;
        }
        m_titleLine = line.join(QStringLiteral(" · "));
        QStringList texts;
        for (const SignatureContact &c : m_contacts)
            texts << _esc(c.text);
        // The separator uses non-breaking spaces so the dots stay attached to their neighbours
        // when a mail client wraps the line.
        m_contactLine = texts.join(QStringLiteral(" &nbsp;·&nbsp; "));
        // A source is kept only when the fields ask for the image and the assets supply one; an
        // unset optional means the templates draw no image.
        if (fields.photo())
            m_photo = assets.photoSource();
        if (fields.logo())
            m_logo = assets.logoSource();
    }

    // An id that matches no case falls back to the classic layout.
    QString build(SignatureTemplateId id) const
    {
        switch (id) {
        case SignatureTemplateId::pro: return pro();
        case SignatureTemplateId::classic: return classic();
        case SignatureTemplateId::minimal: return minimal();
        case SignatureTemplateId::card: return card();
        case SignatureTemplateId::compact: return compact();
        }
        return classic();
    }

private:
    /// R(v) and P(v) at this signature's size.
    QString r(double v) const { return QString::number(_scaled(v, m_size)); }
    // r() gives bare numbers for HTML width/height attributes, and px() gives CSS lengths; both
    // round the same way, so an attribute and its matching style always agree.
    QString px(double v) const { return _px(v, m_size); }

    // The size is given twice, as attributes and as inline CSS, and both come from the same w and
    // h strings, so they cannot differ.
    static QString _img(const QString &src, const QString &w, const QString &h, const QString &extra)
    {
        return QStringLiteral("<img src=\"") + _attr(src) + QStringLiteral("\" width=\"") + w
            + QStringLiteral("\" height=\"") + h + QStringLiteral("\" style=\"width:") + w + QStringLiteral("px;height:")
            + h + QStringLiteral("px;display:block;border:0;") + extra + QStringLiteral("\" alt=\"\" />");
    }

    // Returns an empty string when there is neither photo nor logo, so the template's text cell
    // then starts the row. The photo is a w×w square. The logo has width w and automatic height,
    // and it is pushed down by 10px only when a photo sits above it.
    QString leftCell(double base, const std::optional<QString> &rightPad = std::nullopt) const
    {
        if (!m_photo && !m_logo)
            return QString();
        const QString w = r(base);
        QString out = QStringLiteral("<td style=\"padding-right:") + rightPad.value_or(px(18))
            + QStringLiteral(";vertical-align:top;\">");
        if (m_photo)
            out += _img(*m_photo, w, w, QStringLiteral("border-radius:") + m_radius + u';');
        if (m_logo) {
            out += QStringLiteral("<div style=\"margin-top:") + (m_photo ? px(10) : QStringLiteral("0"))
                + QStringLiteral(";\"><img src=\"") + _attr(*m_logo) + QStringLiteral("\" width=\"") + w
                + QStringLiteral("\" style=\"width:") + w + QStringLiteral("px;max-width:") + w
                + QStringLiteral("px;height:auto;display:block;border:0;\" alt=\"\" /></div>");
        }
        out += QStringLiteral("</td>");
        return out;
    }

    QString contactCell(const SignatureContact &c) const
    {
        QString out = kT + QStringLiteral("><tr>");
        // Icons are looked up in the assets; a contact whose icon has no source is shown as text
        // only, with no empty icon cell.
        const auto icon = m_assets.iconSources().constFind(c.icon);
        if (icon != m_assets.iconSources().constEnd()) {
            out += QStringLiteral("<td style=\"padding-right:") + px(8) + QStringLiteral(";vertical-align:middle;\">")
                + _img(*icon, r(18), r(18), QStringLiteral("border-radius:50%;")) + QStringLiteral("</td>");
        }
        out += QStringLiteral("<td style=\"vertical-align:middle;font-size:") + px(13) + QStringLiteral(";color:") + kInk
            + QStringLiteral(";line-height:1.4;\">");
        // A contact link is escaped as an attribute as it stands, while social links below go
        // through _href first.
        if (!c.link.isEmpty()) {
            out += QStringLiteral("<a href=\"") + _attr(c.link) + QStringLiteral("\" style=\"color:") + kInk
                + QStringLiteral(";text-decoration:none;\">") + _esc(c.text) + QStringLiteral("</a>");
        } else {
            out += _esc(c.text);
        }
        out += QStringLiteral("</td></tr></table>");
        return out;
    }

    QString contactRows() const
    {
        QString rows;
        // Contacts are laid out two per row. Five contacts give rows for indexes 0–1, 2–3 and 4,
        // and the last row's second cell is left empty. The left cell has 24 units of right
        // padding to separate the two columns.
        for (qsizetype i = 0; i < m_contacts.size(); i += 2) {
            rows += QStringLiteral("<tr><td style=\"padding:") + r(3) + QStringLiteral("px ") + r(24)
                + QStringLiteral("px ") + r(3) + QStringLiteral("px 0;\">") + contactCell(m_contacts.at(i))
                + QStringLiteral("</td><td style=\"padding:") + r(3) + QStringLiteral("px 0;\">")
                + (i + 1 < m_contacts.size() ? contactCell(m_contacts.at(i + 1)) : QString())
                + QStringLiteral("</td></tr>");
        }
        return kT + u'>' + rows + QStringLiteral("</table>");
    }

    QString socialLinks() const
    {
        QString cells;
        for (const SignatureSocial &s : m_socials) {
            cells += QStringLiteral("<td style=\"padding-right:") + px(8) + QStringLiteral(";\"><a href=\"")
                + _attr(_href(s.link)) + QStringLiteral("\" style=\"text-decoration:none;\">");
            // With no icon source, the icon's name is shown as accent-coloured text instead.
            // Because buildSignatureHtml passes empty assets, the stored HTML always shows socials
            // this way.
            const auto icon = m_assets.iconSources().constFind(s.icon);
            if (icon != m_assets.iconSources().constEnd()) {
                cells += _img(*icon, r(28), r(28), QStringLiteral("border-radius:50%;"));
            } else {
                cells += QStringLiteral("<span style=\"color:") + m_accent + QStringLiteral(";font-size:") + px(12)
                    + QStringLiteral(";\">") + nameOf(s.icon) + QStringLiteral("</span>");
            }
            cells += QStringLiteral("</a></td>");
        }
        return kT + QStringLiteral("><tr>") + cells + QStringLiteral("</tr></table>");
    }

    QString divider() const
    {
        return QStringLiteral("<div style=\"border-top:1px solid ") + kLine + QStringLiteral(";margin:") + px(10)
            + QStringLiteral(" 0;\"></div>");
    }

    // The pro card has its own white, bordered, rounded outer table, so _wrapSignature adds no box
    // around it. Unlike classic, title and company appear as separate lines rather than as the
    // joined title line.
    QString pro() const
    {
        QString h = kT + QStringLiteral(" style=\"font-family:") + m_font
            + QStringLiteral(";background:#FFFFFF;border:1px solid ") + kLine + QStringLiteral(";border-radius:")
            + px(16) + QStringLiteral(";\">\n<tr><td style=\"padding:") + px(18) + u' ' + px(20)
            + QStringLiteral(";\">\n") + kT + QStringLiteral("><tr>\n");
        h += leftCell(96);
        h += QStringLiteral("\n<td style=\"vertical-align:top;\">\n<div style=\"font-size:") + px(22)
            + QStringLiteral(";font-weight:700;color:") + kInk + QStringLiteral(";line-height:1.2;\">") + m_name
            + QStringLiteral("</div>\n");
        if (!m_title.isEmpty())
            h += QStringLiteral("<div style=\"font-size:") + px(13) + QStringLiteral(";color:") + kMuted
                + QStringLiteral(";margin-top:") + px(4) + QStringLiteral(";\">") + m_title + QStringLiteral("</div>");
        h += u'\n';
        if (!m_company.isEmpty())
            h += QStringLiteral("<div style=\"font-size:") + px(13) + QStringLiteral(";color:") + kMuted
                + QStringLiteral(";margin-top:") + px(2) + QStringLiteral(";\">") + m_company + QStringLiteral("</div>");
        h += u'\n';
        if (!m_contacts.isEmpty())
            h += divider() + contactRows();
        h += u'\n';
        if (!m_socials.isEmpty())
            h += divider() + socialLinks();
        // Closes, in reverse order, the inner text cell and row, the inner table, the padded outer
        // cell and row, and the outer table opened at the top.
        h += QStringLiteral("\n</td>\n</tr></table>\n</td></tr>\n</table>");
        return h;
    }

    QString classic() const
    {
        QString h = kT + QStringLiteral(" style=\"font-family:") + m_font + QStringLiteral(";\">\n<tr>\n");
        // Classic uses a smaller 56-unit image column with 14 units of padding, and the accent
        // appears as the left border of the text cell.
        h += leftCell(56, px(14));
        h += QStringLiteral("\n<td style=\"border-left:3px solid ") + m_accent + QStringLiteral(";padding-left:")
            + px(14) + QStringLiteral(";vertical-align:top;\">\n<div style=\"font-size:") + px(16)
            + QStringLiteral(";font-weight:700;color:") + kInk + QStringLiteral(";line-height:1.3;\">") + m_name
            + QStringLiteral("</div>\n");
        if (!m_titleLine.isEmpty())
            h += QStringLiteral("<div style=\"font-size:") + px(13) + QStringLiteral(";color:") + kMuted
                + QStringLiteral(";margin-top:2px;\">") + m_titleLine + QStringLiteral("</div>");
        h += u'\n';
        if (!m_contacts.isEmpty())
            h += QStringLiteral("<div style=\"font-size:") + px(12) + QStringLiteral(";color:") + kMuted
                + QStringLiteral(";margin-top:") + px(8) + QStringLiteral(";\">") + m_contactLine
                + QStringLiteral("</div>");
        h += u'\n';
        if (!m_socials.isEmpty())
            h += QStringLiteral("<div style=\"margin-top:") + px(8) + QStringLiteral(";\">") + socialLinks()
                + QStringLiteral("</div>");
        h += QStringLiteral("\n</td>\n</tr>\n</table>");
        return h;
    }

    QString minimal() const
    {
        // Minimal uses only divs and no layout table. It never shows the photo, even when one is
        // set; only the logo is drawn, above the name.
        QString h = QStringLiteral("<div style=\"font-family:") + m_font + QStringLiteral(";\">\n");
        if (m_logo)
            h += QStringLiteral("<div style=\"margin-bottom:") + px(8) + QStringLiteral(";\"><img src=\"")
                + _attr(*m_logo) + QStringLiteral("\" width=\"") + r(96) + QStringLiteral("\" style=\"width:") + px(96)
                + QStringLiteral(";height:auto;display:block;border:0;\" alt=\"\" /></div>");
        h += QStringLiteral("\n<div style=\"font-size:") + px(14) + QStringLiteral(";font-weight:700;color:") + kInk
            + QStringLiteral(";\">") + m_name + QStringLiteral("</div>\n");
        if (!m_titleLine.isEmpty())
            h += QStringLiteral("<div style=\"font-size:") + px(12.5) + QStringLiteral(";color:") + kMuted
                + QStringLiteral(";margin-top:2px;\">") + m_titleLine + QStringLiteral("</div>");
        h += u'\n';
        if (!m_contacts.isEmpty())
            h += QStringLiteral("<div style=\"font-size:") + px(12) + QStringLiteral(";color:") + kMuted
                + QStringLiteral(";margin-top:4px;\">") + m_contactLine + QStringLiteral("</div>");
        h += u'\n';
        if (!m_socials.isEmpty())
            h += QStringLiteral("<div style=\"margin-top:") + px(6) + QStringLiteral(";\">") + socialLinks()
                + QStringLiteral("</div>");
        h += QStringLiteral("\n</div>");
        return h;
    }

    QString card() const
    {
        QString h = kT + QStringLiteral(" style=\"font-family:") + m_font + QStringLiteral(";background:") + kCard
            + QStringLiteral(";border-radius:") + px(12) + QStringLiteral(";\">\n<tr>\n<td style=\"padding:") + px(14)
            + u' ' + px(16) + QStringLiteral(";\">\n") + kT + QStringLiteral("><tr>\n");
        h += leftCell(64, px(14));
        h += QStringLiteral("\n<td style=\"vertical-align:top;\">\n<div style=\"font-size:") + px(15)
            + QStringLiteral(";font-weight:700;color:") + kInk + QStringLiteral(";\">") + m_name
            + QStringLiteral("</div>\n");
        if (!m_title.isEmpty())
            h += QStringLiteral("<div style=\"font-size:") + px(12.5) + QStringLiteral(";color:") + kMuted
                + QStringLiteral(";margin-top:2px;\">") + m_title + QStringLiteral("</div>");
        h += u'\n';
        // Here the company is drawn as an accent-coloured pill with white text rather than as a
        // muted line.
        if (!m_company.isEmpty())
            h += QStringLiteral("<div style=\"margin-top:") + px(6)
                + QStringLiteral(";\"><span style=\"display:inline-block;padding:2px ") + px(9)
                + QStringLiteral(";background:") + m_accent + QStringLiteral(";color:#FFFFFF;font-size:") + px(11)
                + QStringLiteral(";border-radius:10px;\">") + m_company + QStringLiteral("</span></div>");
        h += u'\n';
        if (!m_contacts.isEmpty())
            h += QStringLiteral("<div style=\"font-size:") + px(12) + QStringLiteral(";color:") + kMuted
                + QStringLiteral(";margin-top:") + px(6) + QStringLiteral(";\">") + m_contactLine
                + QStringLiteral("</div>");
        h += u'\n';
        if (!m_socials.isEmpty())
            h += QStringLiteral("<div style=\"margin-top:") + px(8) + QStringLiteral(";\">") + socialLinks()
                + QStringLiteral("</div>");
        h += QStringLiteral("\n</td>\n</tr></table>\n</td>\n</tr>\n</table>");
        return h;
    }

    // Compact is a single row: an optional logo 28 units high, then name, title line and contacts
    // run together in one cell. It shows no photo and no social links.
    QString compact() const
    {
        QString h = kT + QStringLiteral(" style=\"font-family:") + m_font + QStringLiteral(";\"><tr>\n");
        if (m_logo)
            h += QStringLiteral("<td style=\"padding-right:") + px(10)
                + QStringLiteral(";vertical-align:middle;\"><img src=\"") + _attr(*m_logo) + QStringLiteral("\" height=\"")
                + r(28) + QStringLiteral("\" style=\"height:") + px(28)
                + QStringLiteral(";width:auto;display:block;border:0;\" alt=\"\" /></td>");
        h += QStringLiteral("\n<td style=\"vertical-align:middle;font-size:") + px(13) + QStringLiteral(";color:")
            + kInk + QStringLiteral(";\"><b>") + m_name + QStringLiteral("</b>");
        if (!m_titleLine.isEmpty())
            h += QStringLiteral(" — ") + m_titleLine;
        if (!m_contacts.isEmpty())
            h += QStringLiteral(" &nbsp;|&nbsp; ") + m_contactLine;
        h += QStringLiteral("</td>\n</tr></table>");
        return h;
    }

    SignatureSize m_size;
    const SignatureAssets &m_assets;
    QString m_font;
    QString m_accent;
    QString m_name;
    QString m_title;
    QString m_company;
    QString m_titleLine;
    QList<SignatureContact> m_contacts;
    QList<SignatureSocial> m_socials;
    QString m_contactLine;
    QString m_radius;
    std::optional<QString> m_photo;
    std::optional<QString> m_logo;
};

/// The wrapper: a white box, except for `pro` and `card`, which bring their own.
QString _wrapSignature(SignatureTemplateId id, const QString &html)
{
    // Only pro and card draw their own background, so every other template gets the white rounded
    // inline box.
    const bool boxed = id != SignatureTemplateId::pro && id != SignatureTemplateId::card;
    return QStringLiteral("<div class=\"sovra-signature\"")
        + (boxed ? QStringLiteral(" style=\"background:#FFFFFF;padding:12px 16px;border-radius:12px;display:inline-block;\"")
                 : QString())
        + u'>' + html + QStringLiteral("</div>");
}

} // namespace

// Results are whole pixels. For example, if scaleOf(size) were 1.25, R(18) = llround(22.5) = 23,
// and R(3) = llround(3.75) = 4.
qint64 _scaled(double v, SignatureSize size)
{
    // std::llround rounds halves away from zero.
    return std::llround(v * scaleOf(size));
}

QString _px(double v, SignatureSize size) { return QString::number(_scaled(v, size)) + QStringLiteral("px"); }

QString _esc(const QString &text)
{
    QString out = text;
    // The ampersand must be replaced first; otherwise the '&' inside "&lt;" and "&gt;" would be
    // escaped again, turning "<" into "&amp;lt;".
    out.replace(u'&', QStringLiteral("&amp;"));
    out.replace(u'<', QStringLiteral("&lt;"));
    out.replace(u'>', QStringLiteral("&gt;"));
    return out;
}

QString _attr(const QString &text)
{
    // Text-node escaping runs first, and quotes are replaced afterwards, so the '&' of "&quot;"
    // and "&#39;" is not doubled.
    QString out = _esc(text);
    out.replace(u'"', QStringLiteral("&quot;"));
    out.replace(u'\'', QStringLiteral("&#39;"));
    return out;
}

QString SignatureAssets::mailServiceHost()
{
    const QUrl base(QString::fromUtf8(build::kMailBase));
    // IPv6 hosts contain colons and must be bracketed before a port is added; for example, host
    // ::1 on port 8080 gives "[::1]:8080". QUrl::port() returns -1 when the address names no port,
    // and then no port is added.
    QString host = base.host(QUrl::FullyEncoded);
    if (host.contains(u':'))
        host = u'[' + host + u']';
    if (base.port() >= 0)
        host += u':' + QString::number(base.port());
    return host;
}

SignatureAssets SignatureAssets::forSending(const QSet<SignatureIcon> &icons, bool logoPresent, bool photoPresent,
                                            const QString &themeId)
{
    return forSending(icons, logoPresent, photoPresent, themeId, mailServiceHost());
}

SignatureAssets SignatureAssets::forSending(const QSet<SignatureIcon> &icons, bool logoPresent, bool photoPresent,
                                            const QString &themeId, const QString &host)
{
    // Passing the id through byId and reading it back normalises it, so the URL path always names
    // a theme that SignatureTheme knows.
    const QString theme = SignatureTheme::byId(themeId).id();
    QMap<SignatureIcon, QString> sources;
    // Only the icons in the set get a source; any other icon then falls back to text in
    // socialLinks or is dropped from contact cells.
    for (const SignatureIcon icon : icons)
        sources.insert(icon, QStringLiteral("https://") + host + QStringLiteral("/sig/") + theme + u'/' + nameOf(icon)
                                 + QStringLiteral(".png"));
    // Photo and logo refer to inline message parts by content id, so the message that sends this
    // HTML must attach images under those ids.
    return SignatureAssets(photoPresent ? std::optional<QString>(QStringLiteral("cid:sig-photo")) : std::nullopt,
                           logoPresent ? std::optional<QString>(QStringLiteral("cid:sig-logo")) : std::nullopt,
                           std::move(sources));
}

QString buildSignatureHtmlForSending(SignatureTemplateId templateId, const SignatureFields &fields,
                                     const SignatureStyle &style, const SignatureAssets &assets)
{
    // The Builder holds a reference to assets, so it is built and used within this single
    // expression while the caller's assets are still alive.
    return _wrapSignature(templateId, Builder(fields, style, assets).build(templateId));
}

QString buildSignatureHtml(SignatureTemplateId templateId, const SignatureFields &fields, const SignatureStyle &style)
{
    // The marker line comes before the wrapper div, and the default-constructed assets have no
    // photo, logo or icon sources, so the stored HTML has no images.
    return _encodeMeta(templateId, fields, style) + u'\n'
        + buildSignatureHtmlForSending(templateId, fields, style, SignatureAssets());
}

// The plain text uses fields.titleLine() and the raw contact texts without any escaping, and it
// joins them with " | " in place of the HTML's middle dots. The name line is always present, even
// when it is empty.
QString buildSignaturePlainText(const SignatureFields &fields)
{
    QStringList lines;
    lines << fields.name().trimmed();
    const QString titleLine = fields.titleLine();
    if (!titleLine.isEmpty())
        lines << titleLine;
    const QList<SignatureContact> contacts = fields.contacts();
    if (!contacts.isEmpty()) {
        QStringList texts;
        for (const SignatureContact &c : contacts)
            texts << c.text;
        lines << texts.join(QStringLiteral(" | "));
    }
    const QList<SignatureSocial> socials = fields.socials();
    if (!socials.isEmpty()) {
        QStringList links;
        for (const SignatureSocial &s : socials)
            links << _href(s.link);
        lines << links.join(QStringLiteral(" | "));
    }
    return lines.join(u'\n');
}

} // namespace sovra
