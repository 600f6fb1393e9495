/*
 * Builds the two constant palettes, each once on first request, along with the colour arithmetic
 * and the QML singleton that exposes whichever palette is current. makeDark and makeLight fill
 * every field of an AppColors record from hex strings. dark() and light() keep the results in
 * function-local statics, so each call returns the same object and palettes can be compared by
 * address. AppColorsBridge wraps both records in PaletteObjects once, and setCurrent switches
 * between those two objects, emitting currentChanged only on a real switch.
 */
#include "AppColors.h"

#include <QCoreApplication>
#include <QHash>
#include <QQmlEngine>

#include <algorithm>
#include <cmath>

namespace sovra {

namespace {

// Parsed by QColor's name parser, so a malformed string gives an invalid QColor rather than an
// error, and a typo shows up only on screen.
QColor hex(const char *text)
{
    // "#RRGGBB" or "#AARRGGBB" (QColor reads both forms).
    return QColor(QLatin1String(text));
}

// Every field of AppColors is set here and in makeLight; a field added to the struct but left out
// here stays a default, invalid QColor.
AppColors makeDark()
{
    AppColors c;
    c.background = hex("#1B1B1D");
    c.surface = hex("#232325");
    c.surfaceRaised = hex("#2C2C2F");
    c.surfaceSunken = hex("#151517");
    c.hover = hex("#0FFFFFFF");
    c.pressed = hex("#1AFFFFFF");
    c.border = hex("#2E2E32");
    c.borderStrong = hex("#3D3D42");
    c.text = hex("#F2F2F4");
    c.textSecondary = hex("#A9A9B1");
    c.textMuted = hex("#7F7F88");
    c.accent = hex("#2DD07F");
    c.accentStrong = hex("#16A45F");
    c.onAccent = hex("#0A1616");
    c.accentSoft = hex("#1F2DD07F");
    c.success = hex("#2DD07F");
    c.warning = hex("#FBBF24");
    c.danger = hex("#F2635A");
    c.dangerSoft = hex("#1FF2635A");
    c.shadow = hex("#000000");
    c.ctaStart = hex("#46FDAE");
    c.ctaEnd = hex("#C6FB4B");
    c.onCta = hex("#0A1616");
    c.neutralBadge = hex("#3A3A3F");
    c.onNeutralBadge = hex("#E6E6EA");
    c.bubbleMine = hex("#115740");
    c.onBubbleMine = hex("#EAFBF2");
    c.bubbleOther = hex("#26262A");
    c.readTick = hex("#53BDEB");
    c.isDark = true;
    return c;
}

AppColors makeLight()
{
    AppColors c;
    c.background = hex("#FFFFFF");
    c.surface = hex("#FFFFFF");
    c.surfaceRaised = hex("#FFFFFF");
    c.surfaceSunken = hex("#F4F7F5");
    c.hover = hex("#0A0B1F17");
    c.pressed = hex("#140B1F17");
    c.border = hex("#E3EBE7");
    c.borderStrong = hex("#CBD5D0");
    c.text = hex("#0B1F17");
    c.textSecondary = hex("#5A6D65");
    c.textMuted = hex("#94A3B8");
    c.accent = hex("#16A45F");
    c.accentStrong = hex("#12864E");
    c.onAccent = hex("#FFFFFF");
    c.accentSoft = hex("#1416A45F");
    c.success = hex("#16A45F");
    c.warning = hex("#9A6B0F");
    c.danger = hex("#D13A31");
    c.dangerSoft = hex("#14D13A31");
    c.shadow = hex("#08291F");
    c.ctaStart = hex("#46FDAE");
    c.ctaEnd = hex("#C6FB4B");
    c.onCta = hex("#0A1616");
    c.neutralBadge = hex("#E8EDEA");
    c.onNeutralBadge = hex("#3D5449");
    c.bubbleMine = hex("#D9FDD3");
    c.onBubbleMine = hex("#0B1F17");
    c.bubbleOther = hex("#FFFFFF");
    c.readTick = hex("#34B7F1");
    c.isDark = false;
    return c;
}

} // namespace

// Built once, thread-safely, on the first call; the returned address is the palette's identity.
const AppColors &AppColors::dark()
{
    static const AppColors palette = makeDark();
    return palette;
}

const AppColors &AppColors::light()
{
    static const AppColors palette = makeLight();
    return palette;
}

QLinearGradient AppColors::ctaGradient(const QRectF &bounds) const
{
    QLinearGradient g(bounds.topLeft(), bounds.bottomRight());
    g.setColorAt(0.0, ctaStart);
    g.setColorAt(1.0, ctaEnd);
    return g;
}

QColor AppColors::fileBadge(const QString &extension)
{
    // Built on the first call; keys are stored in lowercase to match the lowering done by the
    // lookup below.
    static const QHash<QString, QColor> table = [] {
        QHash<QString, QColor> t;
        const auto put = [&t](std::initializer_list<const char *> exts, const char *colour) {
            for (const char *e : exts)
                t.insert(QString::fromLatin1(e), hex(colour));
        };
        put({"pdf"}, "#E5484D");
        put({"doc", "docx", "rtf", "odt", "pages"}, "#3B82F6");
        put({"xls", "xlsx", "csv", "ods", "numbers"}, "#2F9E5B");
        put({"ppt", "pptx", "odp", "key"}, "#F0803C");
        put({"jpg", "jpeg", "png", "gif", "webp", "heic", "svg"}, "#8A63E6");
        put({"mp3", "m4a", "wav", "ogg", "mp4", "mov"}, "#2FBFA6");
        return t;
    }();
    // Unknown extensions, the empty one included, fall back to the last colour; "PDF" and "pdf"
    // both find the pdf entry.
    return table.value(extension.toLower(), hex("#7E8FA8"));
}

QColor AppColors::withOpacity(const QColor &color, double percent)
{
    QColor c = color;
    // Maps 0..100 onto 0..255 and rounds: 5 % gives 12.75, so 13; out-of-range input is clamped,
    // so 150 % gives 255 and a negative percent gives 0.
    c.setAlpha(std::clamp(static_cast<int>(std::lround(percent / 100.0 * 255.0)), 0, 255));
    return c;
}

QColor AppColors::lerp(const QColor &from, const QColor &to, double t)
{
    // Clamped so that a t outside 0..1 returns an endpoint instead of overshooting.
    t = std::clamp(t, 0.0, 1.0);
    // Per channel, rounded to the nearest integer: from 0 to 255 at t = 0.5 gives 127.5, so 128.
    const auto mix = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()),
                  mix(from.alpha(), to.alpha()));
}

AppElevation::Shadow AppElevation::card(const QColor &color)
{
    return Shadow{AppColors::withOpacity(color, 5), 0, 1, 2, 0};
}

AppColorsBridge::AppColorsBridge(QObject *parent)
    : QObject(parent),
      m_dark(new PaletteObject(AppColors::dark(), this)),
      m_light(new PaletteObject(AppColors::light(), this)),
      m_current(m_dark)
{
}

AppColorsBridge *AppColorsBridge::instance()
{
    // Created on the first call and parented to the application object, so every engine's create()
    // receives this same object.
    static AppColorsBridge *bridge = new AppColorsBridge(QCoreApplication::instance());
    return bridge;
}

AppColorsBridge *AppColorsBridge::create(QQmlEngine *, QJSEngine *)
{
    auto *bridge = instance();
    // Keeps a QML engine from deleting the shared object when that engine is destroyed.
    QQmlEngine::setObjectOwnership(bridge, QQmlEngine::CppOwnership);
    return bridge;
}

// Null counts as dark. The stored value is always one of this bridge's own two objects, which
// keeps colors() pointing at a live palette.
void AppColorsBridge::setCurrent(PaletteObject *palette)
{
    // Any palette object (another engine's included) stands for its palette.
    palette = (!palette || palette->isDark()) ? m_dark : m_light;
    // Identity comparison: the same palette never notifies.
    if (palette == m_current)
        return;
    m_current = palette;
    emit currentChanged();
}

} // namespace sovra
