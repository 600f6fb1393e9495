// The interface language: the chosen language (or none: follow the system) and the L
// in use for code outside views.
#pragma once

#include "L.h"
#include "core/state/Container.h"

#include <QStringList>
#include <optional>

namespace sovra {

/// The chosen language code ("az", "tr", "ru", "en"), or none to follow the system.
struct LocaleState {
    std::optional<QString> code = QStringLiteral("az");
    bool operator==(const LocaleState &) const = default;
};

class LocaleController : public state::Notifier<LocaleState> {
    Q_OBJECT
public:
    explicit LocaleController(state::Ref ref);
    /// Chooses a language code, or an empty code to follow the system.
    Q_INVOKABLE void set(const QString &code);
    void choose(std::optional<QString> code);
};

/// The language actually in use: the chosen one, else the first of the system's
/// preferred languages among az, tr, ru, en, else az.
QString resolveLanguage(const std::optional<QString> &chosen, const QStringList &systemLanguages);
/// The system's preferred languages, in order.
QStringList systemUiLanguages();

extern const state::NotifierProvider<LocaleController> localeProvider;
extern const state::Provider<std::shared_ptr<const L>> lProvider;

} // namespace sovra
