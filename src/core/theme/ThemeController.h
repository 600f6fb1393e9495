// The theme mode the user chose (light, dark, or follow the system), kept in the
// preferences store under "sovra.themeMode". QML reads
// AppState.watch("themeModeProvider").value.mode and calls .controller.set("light").
#pragma once

#include "core/state/Container.h"
#include "core/storage/PreferencesStore.h"

#include <QObject>
#include <QPointer>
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

class ThemeController : public state::Notifier<ThemeModeState> {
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
    /// True once the stored mode has been read (or found missing).
    bool loaded() const { return m_loaded; }

private:
    QCoro::Task<void> _load();

    std::shared_ptr<PreferencesStore> m_preferences;
    bool m_chosen = false;
    bool m_loaded = false;
};

extern const state::NotifierProvider<ThemeController> themeModeProvider;

} // namespace sovra

Q_DECLARE_METATYPE(sovra::ThemeModeState)
