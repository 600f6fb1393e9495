/*
 * Turns icon names into a character and a font family for the bundled icon fonts. The
 * name-to-code-point table is parsed once, on the first lookup, from the list in the resources,
 * and is shared by codePoint, glyph and has. family looks only at the variant suffix, so glyph and
 * family must be given the same name.
 */
#include "IconCatalog.h"

#include "Fonts.h"

#include <QDebug>
#include <QFile>
#include <QQmlEngine>
#include <QSet>

namespace sovra {

namespace {
const QString kOutlined = QStringLiteral("_outlined");
const QString kRounded = QStringLiteral("_rounded");

// Strips at most one suffix: "x_outlined_rounded" becomes "x_outlined".
QString baseName(const QString &name)
{
    if (name.endsWith(kOutlined))
        return name.chopped(kOutlined.size());
    if (name.endsWith(kRounded))
        return name.chopped(kRounded.size());
    return name;
}
} // namespace

IconCatalog::IconCatalog(QObject *parent) : QObject(parent) {}

IconCatalog *IconCatalog::create(QQmlEngine *, QJSEngine *)
{
    return new IconCatalog();
}

const QHash<QString, char32_t> &IconCatalog::table()
{
    // "name hex" per line, taken from the icon font's own code-point list.
    static const QHash<QString, char32_t> codes = [] {
        QHash<QString, char32_t> t;
        QFile f(QStringLiteral(":/Sovra/assets/icons/codepoints.txt"));
        if (!f.open(QIODevice::ReadOnly)) {
            qWarning() << "[sovra-theme] icon code points missing from the assets";
            return t;
        }
        const QList<QByteArray> lines = f.readAll().split('\n');
        t.reserve(lines.size());
        for (const QByteArray &line : lines) {
            const int space = line.indexOf(' ');
            // Skips lines with no space or with a space at the start, such as blank lines and the
            // empty piece after a final newline.
            if (space <= 0)
                continue;
            bool ok = false;
            const uint cp = line.mid(space + 1).trimmed().toUInt(&ok, 16);
            // Code point 0 is dropped too, since callers treat 0 as unknown.
            if (ok && cp)
                t.insert(QString::fromLatin1(line.left(space)), char32_t(cp));
        }
        return t;
    }();
    return codes;
}

char32_t IconCatalog::codePoint(const QString &name)
{
    return table().value(baseName(name), 0);
}

QString IconCatalog::glyph(const QString &name)
{
    const char32_t cp = codePoint(name);
    if (!cp) {
        // Each unknown name is warned about once; an empty name is never reported.
        static QSet<QString> warned;
        if (!name.isEmpty() && !warned.contains(name)) {
            warned.insert(name);
            qWarning().noquote() << "[sovra-theme] unknown icon" << name;
        }
        return {};
    }
    // fromUcs4 produces a surrogate pair for code points above 0xFFFF.
    return QString::fromUcs4(&cp, 1);
}

QString IconCatalog::family(const QString &name)
{
    if (name.endsWith(kOutlined))
        return iconFontFamilyOutlined();
    if (name.endsWith(kRounded))
        return iconFontFamilyRounded();
    return iconFontFamily();
}

} // namespace sovra
