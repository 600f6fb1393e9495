// The fonts of the interface: the system's interface family for text, the bundled
// DM Mono (weight 500) for codes and timers, and the bundled icon fonts.
#pragma once

#include <QString>
#include <QStringList>

namespace sovra {

/// Registers the fonts shipped among the application's assets (DM Mono and the icon
/// fonts) with QFontDatabase and makes the system's interface family the application
/// font, with the system's colour emoji family for the emoji it lacks. Nothing is ever fetched at run time. Safe to call more than once; returns
/// false when one of the bundled files could not be registered.
bool registerBundledFonts();

/// The thread-safe part of `registerBundledFonts`: registers the bundled fonts (reading the
/// system's font list on the way) without touching the application font, so that it can
/// run on another thread while the interface loads. Safe to call more than once, from any
/// thread; returns false when one of the bundled files could not be registered.
bool addBundledFonts();

/// Text items draw the fonts' own hinted glyphs (as the rest of the desktop draws text)
/// rather than distance fields. Call before the first window is made.
void useNativeTextRendering();

/// The interface family: "Segoe UI" on Windows, elsewhere the closest installed sans.
QString interfaceFontFamily();

/// The family name of the bundled monospaced font ("DM Mono").
QString monoFontFamily();

/// The families of the bundled icon fonts: filled, outlined and rounded.
QString iconFontFamily();
QString iconFontFamilyOutlined();
QString iconFontFamilyRounded();

/// The licence texts of the bundled fonts, read from the assets when asked.
QString monoFontLicence();
QString iconFontLicence();

} // namespace sovra
