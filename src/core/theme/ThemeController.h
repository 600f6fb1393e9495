// The theme mode the user chose (light, dark, or follow the system), kept in the
// preferences store under "sovra.themeMode". QML reads
// AppState.watch("themeModeProvider").value.mode and calls .controller.set("light").
#pragma once

#include "core/state/PreferenceNotifier.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace sovra {

enum class ThemeMode { light, dark, system };

/// "light", "dark" or "system".
QString themeModeName(ThemeMode mode);
/// The mode of an exact (case-sensitive) name; none for any other text.
std::optional<ThemeMode> themeModeFromName(const QString &name);

class ThemeModeState {
    Q_GADGET
    Q_PROPERTY(QString mode READ modeName CONSTANT)
public:
    ThemeMode mode = ThemeMode::dark;
    QString modeName() const { return themeModeName(mode); }
    bool operator==(const ThemeModeState &) const = default;
};

class ThemeController : public PreferenceNotifier<ThemeModeState> {
    Q_OBJECT
public:
    static inline const QString preferenceKey = QStringLiteral("sovra.themeMode");

    /// Starts dark and loads the stored mode right after creation, without holding up the
    /// first frame. A mode set before the stored one has loaded is kept.
    ThemeController(state::Ref ref, std::shared_ptr<PreferencesStore> preferences);

    /// Sets the mode by its name ("light", "dark" or "system"); other names are ignored.
    Q_INVOKABLE void set(const QString &mode);
    /// Replaces the state at once, then stores the mode; returns once it is stored. A
    /// failed write leaves the mode in effect for this run only.
    QCoro::Task<void> setMode(ThemeMode mode);

protected:
    std::optional<ThemeModeState> stateFromStored(const QString &stored) const override;
};

extern const state::NotifierProvider<ThemeController> themeModeProvider;

} // namespace sovra

Q_DECLARE_METATYPE(sovra::ThemeModeState)
