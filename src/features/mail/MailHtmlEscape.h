// The one escape of the mail body's writers (MailHtml.cpp, MailHtmlText.cpp).
#pragma once

#include <QString>
#include <QStringView>

namespace sovra::mailhtml {

/// Appends `text` with "&", "<" and ">" escaped, and '"' too inside an attribute value.
void appendEscaped(QString &out, QStringView text, bool attribute);

} // namespace sovra::mailhtml
