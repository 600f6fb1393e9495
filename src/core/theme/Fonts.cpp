#include "Fonts.h"

#include <QDebug>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QResource>

namespace sovra {

namespace {

const QString kAssets = QStringLiteral(":/Sovra/assets/");

QString readAsset(const QString &path)
{
    QFile f(kAssets + path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

bool addFont(const QString &path)
{
    // A font stored uncompressed in the resources is handed over in place: read through a
    // file it would be copied onto the heap whole (about 1 MiB for the four), where only the
    // parts the text engine reads of it need to be in memory.
    const QResource stored(kAssets + path);
    const int id = stored.isValid() && stored.compressionAlgorithm() == QResource::NoCompression
        ? QFontDatabase::addApplicationFontFromData(
              QByteArray::fromRawData(reinterpret_cast<const char *>(stored.data()), qsizetype(stored.size())))
        : QFontDatabase::addApplicationFont(kAssets + path);
    if (id < 0) {
        qWarning().noquote() << "[sovra-theme] cannot register the bundled font" << path;
        return false;
    }
    return true;
}

/// Emoji the interface family lacks are drawn from the colour emoji family of the system
/// (installed with the program's packages, Windows' own there) ahead of any other font that
/// happens to have them in outline or not at all.
void useColourEmoji()
{
    const QStringList installed = QFontDatabase::families();
    for (const char *candidate : {"Noto Color Emoji", "Segoe UI Emoji"}) {
        const QString emoji = QString::fromLatin1(candidate);
        if (!installed.contains(emoji))
            continue;
        if (!QFont::substitutes(interfaceFontFamily()).contains(emoji))
            QFont::insertSubstitution(interfaceFontFamily(), emoji);
        return;
    }
}

} // namespace

bool addBundledFonts()
{
    static const bool ok = [] {
        bool all = addFont(QStringLiteral("fonts/DMMono-Medium.ttf"));
        all = addFont(QStringLiteral("icons/MaterialIcons-Regular.ttf")) && all;
        all = addFont(QStringLiteral("icons/MaterialIconsOutlined-Regular.otf")) && all;
        all = addFont(QStringLiteral("icons/MaterialIconsRound-Regular.otf")) && all;
        // The interface family is looked up here too, in the font list just read.
        interfaceFontFamily();
        return all;
    }();
    return ok;
}

bool registerBundledFonts()
{
    const bool ok = addBundledFonts();
    // On this thread, as the substitution table is the application's.
    static const bool emoji = (useColourEmoji(), true);
    Q_UNUSED(emoji);
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QFont f = QGuiApplication::font();
        if (f.families() != QStringList{interfaceFontFamily()}) {
            f.setFamilies({interfaceFontFamily()});
            QGuiApplication::setFont(f);
        }
    }
    return ok;
}

void useNativeTextRendering()
{
    // Crisp at interface sizes, and quicker to put on screen: a distance field is worked out
    // for every letter a window first shows, a hinted glyph is only rasterised.
    QQuickWindow::setTextRenderType(QQuickWindow::NativeTextRendering);
}

QString interfaceFontFamily()
{
#ifdef Q_OS_WIN
    return QStringLiteral("Segoe UI");
#else
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const char *candidate : {"Segoe UI", "Noto Sans", "DejaVu Sans", "Liberation Sans"}) {
            const QString name = QString::fromLatin1(candidate);
            if (installed.contains(name))
                return name;
        }
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    return family;
#endif
}

QString monoFontFamily() { return QStringLiteral("DM Mono"); }
QString iconFontFamily() { return QStringLiteral("Material Icons"); }
QString iconFontFamilyOutlined() { return QStringLiteral("Material Icons Outlined"); }
QString iconFontFamilyRounded() { return QStringLiteral("Material Icons Round"); }

QString monoFontLicence() { return readAsset(QStringLiteral("fonts/DMMono-OFL.txt")); }
QString iconFontLicence() { return readAsset(QStringLiteral("icons/MaterialIcons-LICENSE.txt")); }

} // namespace sovra
