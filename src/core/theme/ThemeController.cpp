/*
 * Converts theme modes to and from their stored names and ties ThemeController to the preferences
 * store. Text read from storage becomes state only when it names a mode other than the current
 * one. Both set and setMode go through applyAndStore with the mode's name.
 */
#include "ThemeController.h"


namespace sovra {

QString themeModeName(ThemeMode mode)
{
    // The dark case breaks out so that the single return below also covers any value outside the
    // enum.
    switch (mode) {
    case ThemeMode::light:
        return QStringLiteral("light");
    case ThemeMode::system:
        return QStringLiteral("system");
    case ThemeMode::dark:
        break;
    }
    return QStringLiteral("dark");
}

std::optional<ThemeMode> themeModeFromName(const QString &name)
{
    if (name == QLatin1String("light"))
        return ThemeMode::light;
    if (name == QLatin1String("dark"))
        return ThemeMode::dark;
    if (name == QLatin1String("system"))
        return ThemeMode::system;
    return std::nullopt;
}

ThemeController::ThemeController(state::Ref ref, std::shared_ptr<PreferencesStore> preferences)
    : PreferenceNotifier(std::move(ref), std::move(preferences), preferenceKey, QStringLiteral("the theme mode"))
{
}

std::optional<ThemeModeState> ThemeController::stateFromStored(const QString &stored) const
{
    // Gives none both for text that names no mode and for the mode already in effect, e.g. stored
    // "dark" while the state is already dark.
    if (const std::optional<ThemeMode> mode = themeModeFromName(stored); mode && *mode != state().mode)
        return ThemeModeState{*mode};
    return std::nullopt;
}

void ThemeController::set(const QString &mode)
{
    // Unknown names, including other capitalisations such as "Dark", are dropped here without
    // touching state or storage.
    if (const std::optional<ThemeMode> m = themeModeFromName(mode))
        setMode(*m);
}

QCoro::Task<void> ThemeController::setMode(ThemeMode mode)
{
    return applyAndStore(ThemeModeState{mode}, themeModeName(mode));
}

const state::NotifierProvider<ThemeController> themeModeProvider(
    QStringLiteral("themeModeProvider"), [](state::Ref ref) {
        // The preferences store is read through the ref before the ref is moved into the
        // controller; swapping these two lines would read from a moved-from ref.
        auto preferences = ref.read(preferencesStoreProvider);
        return std::make_shared<ThemeController>(std::move(ref), std::move(preferences));
    });


} // namespace sovra
