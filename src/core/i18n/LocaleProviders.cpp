#include "LocaleProviders.h"

#include "core/state/StateBridge.h"

#include <QLocale>

namespace sovra {

LocaleController::LocaleController(state::Ref ref) : Notifier(std::move(ref)) {}

void LocaleController::set(const QString &code)
{
    choose(code.isEmpty() || code == QLatin1String("system") ? std::nullopt : std::optional<QString>(code));
}

void LocaleController::choose(std::optional<QString> code)
{
    if (code && !isSupportedLanguageCode(*code))
        return;
    setState(LocaleState{std::move(code)});
}

QStringList systemUiLanguages()
{
    return QLocale::system().uiLanguages();
}

QString resolveLanguage(const std::optional<QString> &chosen, const QStringList &systemLanguages)
{
    if (chosen && isSupportedLanguageCode(*chosen))
        return *chosen;
    static const QStringList order{QStringLiteral("az"), QStringLiteral("tr"), QStringLiteral("ru"), QStringLiteral("en")};
    for (const QString &tag : systemLanguages) {
        const QString code = QLocale::languageToCode(QLocale(tag).language());
        for (const QString &supported : order)
            if (code == supported)
                return supported;
    }
    return QStringLiteral("az");
}

const state::NotifierProvider<LocaleController> localeProvider(
    QStringLiteral("localeProvider"), [](state::Ref ref) { return std::make_shared<LocaleController>(ref); });

const state::Provider<std::shared_ptr<const L>> lProvider(QStringLiteral("lProvider"), [](state::Ref ref) {
    const LocaleState chosen = ref.watch(localeProvider);
    return lookupL(resolveLanguage(chosen.code, systemUiLanguages()));
});

SOVRA_EXPOSE_HOLDER(localeProvider);

} // namespace sovra
