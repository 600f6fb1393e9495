/*
 * Mirrors the stored theme mode both as its name and as a Mode. Mode values match ThemeMode by
 * position, as the assertion below checks, so conversions are plain casts.
 */
#include "ThemeSettingsModel.h"

#include "core/theme/ThemeController.h"

namespace sovra {

static_assert(int(ThemeMode::light) == ThemeSettingsModel::Light && int(ThemeMode::dark) == ThemeSettingsModel::Dark
              && int(ThemeMode::system) == ThemeSettingsModel::System);


ThemeSettingsModel::ThemeSettingsModel(state::Container *container, QObject *parent) : state::ViewModel(container, parent)
{
    if (!attached())
        return;
    follow(themeModeProvider, [this] { sync(); });
    sync();
}

void ThemeSettingsModel::sync()
{
    const ThemeModeState state = read(themeModeProvider);
    const QString mode = state.modeName();
    // m_choice is updated only when the name changes, so one modeChanged signal serves both
    // properties.
    if (mode == m_mode)
        return;
    m_mode = mode;
    m_choice = Mode(int(state.mode));
    emit modeChanged();
}

void ThemeSettingsModel::setMode(const QString &mode) { notifier(themeModeProvider)->set(mode); }

void ThemeSettingsModel::setChoice(Mode mode)
{
    // Values outside the three, e.g. a raw 5 passed from QML, are ignored.
    if (mode >= Light && mode <= System)
        notifier(themeModeProvider)->setMode(ThemeMode(int(mode)));
}

QString ThemeSettingsModel::nameOf(Mode mode) const
{
    return mode >= Light && mode <= System ? themeModeName(ThemeMode(int(mode))) : QString();
}

ThemeSettingsModel::Mode ThemeSettingsModel::modeOf(const QString &name) const
{
    const std::optional<ThemeMode> mode = themeModeFromName(name);
    return mode ? Mode(int(*mode)) : System;
}

} // namespace sovra
