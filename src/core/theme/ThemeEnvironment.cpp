/*
 * Tracks the platform facts the theme depends on and reports their changes through signals. The
 * dark flag is read at construction and read again on application palette or theme change events,
 * caught by an event filter on the application, and on Qt 6.5 and later on colour scheme changes;
 * an override pins it. Animations follow the Windows client-area animation setting and are on
 * elsewhere. The text scale is clamped on every write, and the system's scale is forwarded from
 * whichever source is followed. One shared instance is parented to the application and handed to
 * QML under C++ ownership.
 */
#include "ThemeEnvironment.h"

#include "Fonts.h"
#include "SystemTextScale.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QQmlEngine>
#include <QStyleHints>

#include <algorithm>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

// Declared here to reach Qt's default logical DPI, which pointsPerPixel divides into 72.
Q_GUI_EXPORT int qt_defaultDpiY();

namespace sovra {

namespace {
bool platformAnimationsEnabled()
{
#ifdef Q_OS_WIN
    // If the query fails, the code falls through and animations count as enabled.
    BOOL on = TRUE;
    if (SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &on, 0))
        return on != FALSE;
#endif
    return true;
}
} // namespace

ThemeEnvironment::ThemeEnvironment(QObject *parent) : QObject(parent)
{
    m_platformDark = readPlatformDark();
    m_animations = platformAnimationsEnabled();
    // Without an application object nothing is filtered, so palette and theme change events are
    // never seen and the dark flag keeps its first value.
    if (auto *app = QCoreApplication::instance())
        app->installEventFilter(this);
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(QGuiApplication::styleHints(), &QStyleHints::colorSchemeChanged, this, &ThemeEnvironment::refresh);
#endif
}

ThemeEnvironment *ThemeEnvironment::instance()
{
    // Created on the first call and parented to the application; every later call returns the same
    // object.
    static ThemeEnvironment *env = new ThemeEnvironment(QCoreApplication::instance());
    return env;
}

ThemeEnvironment *ThemeEnvironment::create(QQmlEngine *, QJSEngine *)
{
    auto *env = instance();
    // C++ ownership keeps the QML engine from deleting the shared instance, which other C++ code
    // also uses.
    QQmlEngine::setObjectOwnership(env, QQmlEngine::CppOwnership);
    return env;
}

bool ThemeEnvironment::readPlatformDark()
{
    // Without a GUI application there is no palette or style hint to read, so dark is assumed.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return true;
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    switch (QGuiApplication::styleHints()->colorScheme()) {
    case Qt::ColorScheme::Dark: return true;
    case Qt::ColorScheme::Light: return false;
    default: break;
    }
#endif
    const QColor window = QGuiApplication::palette().color(QPalette::Active, QPalette::Window);
    if (!window.isValid())
        return true;
    // Lightness runs from 0 to 255, so a window grey of lightness 127 counts as dark and 128 as
    // light.
    return window.lightness() < 128;
}

void ThemeEnvironment::overrideSystemDark(bool dark)
{
    // The visible value is compared before and after, so the signal fires only on a real change:
    // overriding to true while the platform already reports dark emits nothing.
    const bool before = systemDark();
    m_overridden = true;
    m_overrideDark = dark;
    if (before != systemDark())
        emit systemDarkChanged();
}

void ThemeEnvironment::setAnimationsEnabled(bool on)
{
    if (m_animations == on)
        return;
    m_animations = on;
    emit animationsEnabledChanged();
}

double ThemeEnvironment::clampTextScale(double scale)
{
    // The negated test also catches NaN, zero and negatives, which all give 1.0. Other values are
    // clamped, e.g. 2.0 becomes 1.6 and 0.5 becomes 0.9.
    if (!(scale > 0))
        return 1.0;
    return std::clamp(scale, 0.9, 1.6);
}

void ThemeEnvironment::setTextScale(double scale)
{
    scale = clampTextScale(scale);
    // The fuzzy comparison is sound here because a clamped scale is never zero.
    if (qFuzzyCompare(scale, m_textScale))
        return;
    m_textScale = scale;
    emit textScaleChanged();
}

double ThemeEnvironment::systemTextScale() const
{
    return m_systemTextScale ? m_systemTextScale->scale() : 1.0;
}

void ThemeEnvironment::followSystemTextScale(std::unique_ptr<SystemTextScale> source)
{
    const double before = systemTextScale();
    // Replacing the unique pointer destroys the previous source, and its connection with it.
    m_systemTextScale = std::move(source);
    if (m_systemTextScale)
        connect(m_systemTextScale.get(), &SystemTextScale::changed, this, &ThemeEnvironment::systemTextScaleChanged);
    // One extra emission covers the jump between the old and the new source's current values, e.g.
    // 1.0 before and 1.3 now.
    if (!qFuzzyCompare(before, systemTextScale()))
        emit systemTextScaleChanged();
}

double ThemeEnvironment::pointsPerPixel() const
{
    // QFont turns points into pixels with the default logical DPI.
    const int dpi = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? qt_defaultDpiY() : 96;
    // At 96 DPI this gives 0.75 points per pixel, so a 16 px style becomes a 12 pt font. A DPI of
    // zero or below falls back to 96.
    return 72.0 / (dpi > 0 ? dpi : 96);
}

QString ThemeEnvironment::uiFamily() const { return interfaceFontFamily(); }
QString ThemeEnvironment::monoFamily() const { return monoFontFamily(); }

bool ThemeEnvironment::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == QCoreApplication::instance()
        && (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::ThemeChange))
        refresh();
    // The filter only observes: the event always goes on to its normal handling.
    return QObject::eventFilter(watched, event);
}

void ThemeEnvironment::refresh()
{
    const bool before = systemDark();
    m_platformDark = readPlatformDark();
    if (before != systemDark())
        emit systemDarkChanged();
}

} // namespace sovra
