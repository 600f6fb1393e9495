#include "ThemeSettings.h"

#include "core/theme/ThemeController.h"

namespace sovra {

static_assert(int(ThemeMode::light) == ThemeSettings::Light && int(ThemeMode::dark) == ThemeSettings::Dark
              && int(ThemeMode::system) == ThemeSettings::System);


ThemeSettings::ThemeSettings(state::Container *container, QObject *parent) : state::ViewModel(container, parent)
{
    if (!attached())
        return;
    follow(themeModeProvider, [this] { sync(); });
    sync();
}

void ThemeSettings::sync()
{
    const ThemeModeState state = read(themeModeProvider);
    const QString mode = state.modeName();
    if (mode == m_mode)
        return;
    m_mode = mode;
    m_choice = Mode(int(state.mode));
    emit modeChanged();
}

void ThemeSettings::setMode(const QString &mode) { notifier(themeModeProvider)->set(mode); }

void ThemeSettings::setChoice(Mode mode)
{
    if (mode >= Light && mode <= System)
        notifier(themeModeProvider)->setMode(ThemeMode(int(mode)));
}

QString ThemeSettings::nameOf(Mode mode) const
{
    return mode >= Light && mode <= System ? themeModeName(ThemeMode(int(mode))) : QString();
}

ThemeSettings::Mode ThemeSettings::modeOf(const QString &name) const
{
    const std::optional<ThemeMode> mode = themeModeFromName(name);
    return mode ? Mode(int(*mode)) : System;
}

} // namespace sovra
