#include "ThemeController.h"

#include "core/state/StateBridge.h"

#include <QDebug>

namespace sovra {

QString themeModeName(ThemeMode mode)
{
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
    : Notifier(std::move(ref)), m_preferences(std::move(preferences))
{
    QMetaObject::invokeMethod(this, [this]() { _load(); }, Qt::QueuedConnection);
}

QCoro::Task<void> ThemeController::_load()
{
    QPointer<ThemeController> self(this);
    std::optional<QString> stored;
    try {
        stored = co_await m_preferences->readString(preferenceKey);
    } catch (const std::exception &e) {
        qDebug().noquote() << "[sovra-prefs] reading the theme mode failed:" << e.what();
    }
    if (!self)
        co_return;
    m_loaded = true;
    if (m_chosen || !stored)
        co_return; // a mode chosen meanwhile wins over the stored one
    if (const std::optional<ThemeMode> mode = themeModeFromName(*stored); mode && *mode != state().mode)
        setState(ThemeModeState{*mode});
}

void ThemeController::set(const QString &mode)
{
    if (const std::optional<ThemeMode> m = themeModeFromName(mode))
        setMode(*m);
}

QCoro::Task<void> ThemeController::setMode(ThemeMode mode)
{
    m_chosen = true;
    setState(ThemeModeState{mode});
    const std::shared_ptr<PreferencesStore> preferences = m_preferences;
    try {
        co_await preferences->writeString(preferenceKey, themeModeName(mode));
    } catch (const std::exception &e) {
        qDebug().noquote() << "[sovra-prefs] storing the theme mode failed:" << e.what();
    }
}

const state::NotifierProvider<ThemeController> themeModeProvider(
    QStringLiteral("themeModeProvider"), [](state::Ref ref) {
        auto preferences = ref.read(preferencesStoreProvider);
        return std::make_shared<ThemeController>(std::move(ref), std::move(preferences));
    });

SOVRA_EXPOSE_HOLDER(themeModeProvider);

} // namespace sovra
