// A designed signature as mail HTML (nested tables, inline styles, lengths scaled by the
// size) and as plain text, and the photo and logo shrunk for sending.
//
// The HTML is an output format: the same design and assets always give the same text.
// Texts are escaped for text nodes (&, <, >); every href and src is escaped for a
// quoted attribute (&, <, >, " and ').
#pragma once

#include "SignatureModel.h"

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace sovra {

/// Where the HTML finds its images.
class SignatureAssets
{
public:
    SignatureAssets() = default;
    SignatureAssets(std::optional<QString> photoSource, std::optional<QString> logoSource,
                    QMap<SignatureIcon, QString> iconSources)
        : m_photoSource(std::move(photoSource)), m_logoSource(std::move(logoSource)),
          m_iconSources(std::move(iconSources))
    {
    }

    /// The photo's image source; none: no photo in the HTML.
    const std::optional<QString> &photoSource() const { return m_photoSource; }
    /// The logo's image source; none: no logo.
    const std::optional<QString> &logoSource() const { return m_logoSource; }
    /// An icon without an entry is not drawn as an image.
    const QMap<SignatureIcon, QString> &iconSources() const { return m_iconSources; }

    /// The assets of a sent message: the photo and logo as the inline images
    /// "cid:sig-photo" and "cid:sig-logo" when present, and each icon of the set under
    /// "https://<mail service host>/sig/<theme>/<icon>.png" (an unknown theme is green).
    static SignatureAssets forSending(const QSet<SignatureIcon> &icons, bool logoPresent, bool photoPresent,
                                      const QString &themeId);
    /// The same with the host (and port) given, e.g. "mail.example.az" or "127.0.0.1:18080".
    static SignatureAssets forSending(const QSet<SignatureIcon> &icons, bool logoPresent, bool photoPresent,
                                      const QString &themeId, const QString &host);
    /// The host (with its port, when it names one) of the build's mail-service address.
    static QString mailServiceHost();

private:
    std::optional<QString> m_photoSource;
    std::optional<QString> m_logoSource;
    QMap<SignatureIcon, QString> m_iconSources;
};

/// The template's HTML inside its wrapper, with the given images.
QString buildSignatureHtmlForSending(SignatureTemplateId templateId, const SignatureFields &fields,
                                     const SignatureStyle &style, const SignatureAssets &assets);
/// The stored body of a designed signature: the marker, "\n", and the HTML with no images.
QString buildSignatureHtml(SignatureTemplateId templateId, const SignatureFields &fields, const SignatureStyle &style);
/// Name; title and company; contacts; social links, one line each, no escaping.
QString buildSignaturePlainText(const SignatureFields &fields);

/// R(v): v times the size's scale, rounded to the nearest integer, halves away from zero.
qint64 _scaled(double v, SignatureSize size);
/// P(v): R(v) followed by "px".
QString _px(double v, SignatureSize size);
/// A text node's escaping: &, < and >.
QString _esc(const QString &text);
/// A quoted attribute's escaping: &, <, >, " and '.
QString _attr(const QString &text);

/// Photo and logo for sending: the image shrunk to at most 192 pixels (with `square`, cut
/// to 192 × 192 from the middle of a decode whose shorter side is 192) and re-encoded as
/// PNG. None for bytes that are no image, for images announcing more than 50 megapixels
/// and for any decoder or encoder failure. Runs on a worker thread.
QCoro::Task<std::optional<QByteArray>> resizeImage(QByteArray bytes, bool square = false);
/// The same work done on the calling thread.
std::optional<QByteArray> resizeImageNow(const QByteArray &bytes, bool square = false);

} // namespace sovra
