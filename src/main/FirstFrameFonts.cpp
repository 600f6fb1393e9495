#include "FirstFrameFonts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QQuickItem>
#include <QSaveFile>
#include <QStandardPaths>

namespace sovra {

namespace {

/// Enough for every size and weight of a first frame; a longer list is not a start's.
constexpr int kMostFonts = 64;

void collect(QQuickItem *item, QStringList &fonts)
{
    const QVariant font = item->property("font");
    if (font.metaType() == QMetaType::fromType<QFont>()) {
        const QString described = font.value<QFont>().toString();
        if (!fonts.contains(described) && fonts.size() < kMostFonts)
            fonts << described;
    }
    for (QQuickItem *child : item->childItems())
        collect(child, fonts);
}

} // namespace

QString FirstFrameFonts::path()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
        .filePath(QStringLiteral("first-frame-fonts"));
}

QStringList FirstFrameFonts::of(QQuickItem *root)
{
    QStringList fonts;
    if (root)
        collect(root, fonts);
    return fonts;
}

QStringList FirstFrameFonts::kept()
{
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList fonts;
    while (!file.atEnd() && fonts.size() < kMostFonts) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (!line.isEmpty())
            fonts << line;
    }
    return fonts;
}

void FirstFrameFonts::remember(const QStringList &fonts)
{
    if (fonts.isEmpty() || fonts == kept())
        return;
    QDir().mkpath(QFileInfo(path()).path());
    QSaveFile file(path());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    file.write(fonts.join(QLatin1Char('\n')).toUtf8() + '\n');
    file.commit();
}

int FirstFrameFonts::open()
{
    int opened = 0;
    for (const QString &described : kept()) {
        // Only what a font wrote of itself: a bare name would also read as a font.
        QFont font;
        if (!font.fromString(described) || font.toString() != described)
            continue;
        // The metrics need the font's engine for ordinary text, the one the texts use.
        (void)QFontMetricsF(font).height();
        ++opened;
    }
    return opened;
}

} // namespace sovra
