// The interface language: the chosen language (or none: follow the system), kept in the
// preferences store under "sovra.locale", and the L in use for code outside views.
#pragma once

#include "L.h"
#include "core/state/PreferenceNotifier.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace sovra {

/// The chosen language code ("az", "tr", "ru", "en"), or none to follow the system.
class LocaleState {
    Q_GADGET
    /// The chosen code, or "system".
    Q_PROPERTY(QString code READ codeName CONSTANT)
    Q_PROPERTY(bool followsSystem READ followsSystem CONSTANT)
public:
    std::optional<QString> code = QStringLiteral("az");
    QString codeName() const { return code.value_or(QStringLiteral("system")); }
    bool followsSystem() const { return !code.has_value(); }
    bool operator==(const LocaleState &) const = default;
};

class LocaleController : public PreferenceNotifier<LocaleState> {
    Q_OBJECT
public:
    static inline const QString preferenceKey = QStringLiteral("sovra.locale");

    /// Starts with Azerbaijani and loads the stored choice right after creation, without
    /// holding up the first frame. A choice made before the stored one has loaded is kept.
    LocaleController(state::Ref ref, std::shared_ptr<PreferencesStore> preferences);

    /// Chooses a language code, or "system" (or an empty code) to follow the system.
    /// Codes other than the four are ignored.
    Q_INVOKABLE void set(const QString &code);
    /// Replaces the state at once, then stores the code (or "system" for none); returns
    /// once it is stored. A failed write leaves the choice in effect for this run only.
    QCoro::Task<void> choose(std::optional<QString> code);

protected:
    std::optional<LocaleState> stateFromStored(const QString &stored) const override;
};

/// The language actually in use: the chosen one, else the first of the system's
/// preferred languages (in the system's order) whose language code, with retired codes
/// mapped to their current form, is one of az, tr, ru, en; else az.
QString resolveLanguage(const std::optional<QString> &chosen, const QStringList &systemLanguages);
/// The language code of a language tag ("az-Latn-AZ" gives "az", "iw_IL" gives "he").
QString languageCodeOfTag(const QString &tag);
/// The system's preferred languages, in order.
QStringList systemUiLanguages();

extern const state::NotifierProvider<LocaleController> localeProvider;
/// How the system's preferred languages are read (tests override it). They are read
/// each time the language in use is computed.
extern const state::Provider<std::function<QStringList()>> systemLanguagesProvider;
extern const state::Provider<std::shared_ptr<const L>> lProvider;

} // namespace sovra

Q_DECLARE_METATYPE(sovra::LocaleState)
