// The mail body's smaller helpers: remote picture addresses, the framing test, link targets
// and plain text turned into rich text with links (see MailHtml.h).
#include "MailHtml.h"
#include "MailHtmlEscape.h"

#include <QRegularExpression>

namespace sovra {

using mailhtml::appendEscaped;

std::optional<QString> remotePictureKey(const QString &src)
{
    // Strict parsing refuses malformed addresses rather than repairing them. The fully encoded
    // form is the key that sanitizeMailHtml looks up in remotePictures, so the fetched copies must
    // be stored under this same form.
    const QUrl url(src.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return std::nullopt;
    return url.toString(QUrl::FullyEncoded);
}

bool mailBodyFramed(const QString &html)
{
    // For example, "  <style>" matches, but "<div class=x data-sovra-body>" does not, because the
    // marker must be the div's first attribute.
    static const QRegularExpression framing(QStringLiteral("^\\s*<(style|div data-sovra-body)[\\s>]"));
    return framing.match(html).hasMatch();
}

std::optional<QUrl> safeLinkTarget(const QString &href)
{
    QString cleaned;
    cleaned.reserve(href.size());
    for (const QChar c : href) {
        // Drops every character at or below 0x20 (blanks and controls) and DEL, so "java\tscript:"
        // becomes "javascript:" and is refused below.
        if (c.unicode() > 0x20 && c.unicode() != 0x7F)
            cleaned += c;
    }
    if (cleaned.isEmpty())
        return std::nullopt;
    const QUrl url(cleaned, QUrl::TolerantMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https")
        return url.host().isEmpty() ? std::nullopt : std::optional<QUrl>(url);
    if (scheme == u"mailto" || scheme == u"tel")
        return url;
    return std::nullopt;
}

QString plainTextToHtml(const QString &text, const QColor &linkColor)
{
    static const QRegularExpression links(QStringLiteral(
        "(https?://[^\\s<>\"]+|www\\.[^\\s<>\"]+|mailto:[^\\s<>\"]+|[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,})"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression trailing(QStringLiteral("[.,;:!?'\")\\]]+$"));
    const QString style = linkColor.isValid() ? QStringLiteral(" style=\"color:%1\"").arg(linkColor.name()) : QString();
    QString out = QStringLiteral("<div style=\"white-space:pre-wrap\">");
    qsizetype at = 0;
    for (auto it = links.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString shown = m.captured(1);
        shown.chop(trailing.match(shown).capturedLength());
        appendEscaped(out, QStringView(text).mid(at, m.capturedStart() - at), false);
        // Resume after the shortened link, so chopped punctuation is written as plain text in the
        // next gap.
        at = m.capturedStart() + shown.size();
        QString href = shown;
        if (href.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
            href.prepend(QLatin1String("http://"));
        else if (!href.contains(QLatin1String("://")) && !href.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
            href.prepend(QLatin1String("mailto:"));
        const std::optional<QUrl> target = safeLinkTarget(href);
        // A refused target keeps its text unlinked.
        if (!target) {
            appendEscaped(out, shown, false);
            continue;
        }
        out += QLatin1String("<a href=\"");
        appendEscaped(out, target->toString(QUrl::FullyEncoded), true);
        out += u'"' + style + u'>';
        appendEscaped(out, shown, false);
        out += QLatin1String("</a>");
    }
    // The text after the last link, or all of it when nothing matched.
    appendEscaped(out, QStringView(text).mid(at), false);
    out += QLatin1String("</div>");
    return out;
}

} // namespace sovra
