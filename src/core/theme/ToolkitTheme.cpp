/*
 * Connects the toolkit theme to its sources. Palette switches from the colours bridge become
 * paletteChanged, and animation changes in the theme environment become animateChanged. The QML
 * singleton is built once on the bridge instance and parented to it. colorOf builds a short-lived
 * bridge and theme to read one colour property by name.
 */
#include "ToolkitTheme.h"

#include "ThemeEnvironment.h"

#include <QMetaProperty>
#include <QQmlEngine>

namespace sovra {

ToolkitTheme::ToolkitTheme(AppColorsBridge *colors, QObject *parent) : QObject(parent), m_colors(colors)
{
    connect(m_colors, &AppColorsBridge::currentChanged, this, &ToolkitTheme::paletteChanged);
    connect(ThemeEnvironment::instance(), &ThemeEnvironment::animationsEnabledChanged, this,
            &ToolkitTheme::animateChanged);
}

ToolkitTheme *ToolkitTheme::create(QQmlEngine *, QJSEngine *)
{
    static ToolkitTheme *theme = new ToolkitTheme(AppColorsBridge::instance(), AppColorsBridge::instance());
    QQmlEngine::setObjectOwnership(theme, QQmlEngine::CppOwnership);
    return theme;
}

bool ToolkitTheme::animate() const { return ThemeEnvironment::instance()->animationsEnabled(); }

QColor ToolkitTheme::colorOf(const AppColors &palette, const char *name)
{
    AppColorsBridge bridge(nullptr);
    // Only isDark of the given palette is used, to pick the bridge's light or dark palette; its
    // other values are not read.
    bridge.setCurrent(palette.isDark ? bridge.dark() : bridge.light());
    ToolkitTheme theme(&bridge);
    // A name that is not a property gives a default, invalid QColor.
    return theme.property(name).value<QColor>();
}

} // namespace sovra
