/*
 * Mirrors the stored theme mode's name into a QML property. sync reads the provider at
 * construction and on each change, emitting only when the name differs. setMode hands names to the
 * controller, which drops unknown ones.
 */
#include "ThemeSettings.h"

#include "core/theme/ThemeController.h"

namespace sovra {


ThemeSettings::ThemeSettings(state::Container *container, QObject *parent) : state::ViewModel(container, parent)
{
    if (!attached())
        return;
    follow(themeModeProvider, [this] { sync(); });
    sync();
}

void ThemeSettings::sync()
{
    const QString mode = read(themeModeProvider).modeName();
    if (mode == m_mode)
        return;
    m_mode = mode;
    emit modeChanged();
}

void ThemeSettings::setMode(const QString &mode) { notifier(themeModeProvider)->set(mode); }

} // namespace sovra
