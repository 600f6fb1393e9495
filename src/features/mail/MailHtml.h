// Mail bodies made safe to show. A message's HTML comes from whoever sent it: it is parsed
// with an HTML5 parser and written out again as the small rich-text subset that Qt's text
// views draw, keeping only what cannot run, fetch or mislead:
//  - no scripts, styles sheets, frames, objects, forms or foreign (SVG, MathML) content;
//  - no event handlers, ids, classes or any attribute outside a short list;
//  - links only to http, https, mailto and tel;
//  - images only as data: pictures (the inline parts the service embedded) and, when this
//    message may load remote images, the pictures the client fetched itself, under the local
//    address it gives them (the text view never goes to the network);
//  - inline styles only from a list of harmless properties, never with url(), expressions,
//    escapes or at-rules, so a style cannot fetch anything either.
// Everything else keeps its text and loses its markup. Each element that carries the
// service's wrapper marker (data-sovra-body) is padded 16 px on every side.
#pragma once

#include <QColor>
#include <QHash>
#include <QStringList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace sovra {

struct MailHtmlOptions {
    /// Images from http and https may be shown: those found in `remotePictures`.
    bool remoteImages = false;
    /// Remote picture addresses (as remotePictureKey gives them) and the local address their
    /// fetched bytes are shown from; a remote picture not in it is left out.
    QHash<QString, QString> remotePictures;
    /// Images and tables wider than this many pixels are drawn at this width (0: no limit).
    int maxWidth = 0;
    /// The colour of links that bring none of their own (invalid: the renderer's).
    QColor linkColor;
};

/// A body as the text view shows it (QML `sanitizedHtml`).
struct SanitizedHtml {
    Q_GADGET
    QML_VALUE_TYPE(sanitizedHtml)
    Q_PROPERTY(QString html MEMBER html)
    Q_PROPERTY(bool marked MEMBER marked)
public:
    QString html;
    /// The body carries the service's wrapper marker (data-sovra-body) on some element.
    bool marked = false;
    /// With `remoteImages`: the remote pictures the body shows, in order, each once.
    QStringList remotePictures;
};

SanitizedHtml sanitizeMailHtml(const QString &html, const MailHtmlOptions &options = {});

/// The normalised address of a remote picture's source (http or https with a host), or none.
std::optional<QString> remotePictureKey(const QString &src);

/// Whether the body is shown on a white card: after leading white space it starts with a
/// style element, or with a div whose first attribute is the service's wrapper marker.
bool mailBodyFramed(const QString &html);

/// A plain-text body as rich text: every character escaped, line breaks and runs of blanks
/// kept, and web and mail addresses turned into links.
QString plainTextToHtml(const QString &text, const QColor &linkColor = {});

/// The address a link may open: http, https, mailto or tel, else none. Browsers ignore
/// blanks and control characters inside a scheme ("java\tscript:"), so they are dropped
/// before the scheme is judged.
std::optional<QUrl> safeLinkTarget(const QString &href);

/// The body helpers as QML sees them.
class MailHtmlBridge : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(MailHtml)
    QML_SINGLETON
public:
    using QObject::QObject;
    /// See sanitizeMailHtml. `pictures` maps remote picture addresses to the local addresses
    /// of their fetched copies.
    Q_INVOKABLE sovra::SanitizedHtml sanitize(const QString &html, bool remoteImages, int maxWidth, const QColor &linkColor,
                                     const QVariantMap &pictures = {}) const;
    Q_INVOKABLE bool framed(const QString &html) const { return mailBodyFramed(html); }
    /// A plain-text body as the text view shows it (never marked).
    Q_INVOKABLE sovra::SanitizedHtml plainBody(const QString &text, const QColor &linkColor) const
    {
        SanitizedHtml out;
        out.html = plainTextToHtml(text, linkColor);
        return out;
    }
};

} // namespace sovra
