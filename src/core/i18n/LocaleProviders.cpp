/*
 * Turns the stored or chosen language into the L the interface uses. LocaleController keeps the
 * choice (a code, or none to follow the system) and stores it through its preference base.
 * lProvider watches that choice and resolves it against the system's preferred languages each time
 * it recomputes. The free functions reduce language tags to the four supported codes.
 */
#include "LocaleProviders.h"


#include <QLocale>
#include <QRegularExpression>

namespace sovra {

LocaleController::LocaleController(state::Ref ref, std::shared_ptr<PreferencesStore> preferences)
    : PreferenceNotifier(std::move(ref), std::move(preferences), preferenceKey, QStringLiteral("the language"))
{
}

// "system" gives a state without a code and a supported code gives itself. Empty or unsupported
// text, such as "de", gives nullopt, so no state is derived from it.
std::optional<LocaleState> LocaleController::stateFromStored(const QString &stored) const
{
    if (stored.isEmpty())
        return std::nullopt;
    if (stored == QLatin1String("system"))
        return LocaleState{std::nullopt};
    if (isSupportedLanguageCode(stored))
        return LocaleState{stored};
    return std::nullopt;
}

void LocaleController::set(const QString &code)
{
    // An unsupported code such as "de" changes nothing. The task from choose is started here and
    // not awaited.
    if (code.isEmpty() || code == QLatin1String("system"))
        choose(std::nullopt);
    else if (isSupportedLanguageCode(code))
        choose(code);
}

QCoro::Task<void> LocaleController::choose(std::optional<QString> code)
{
    // Checked again because choose is public and can be called without going through set.
    if (code && !isSupportedLanguageCode(*code))
        co_return;
    co_await applyAndStore(LocaleState{code}, code.value_or(QStringLiteral("system")));
}

QStringList systemUiLanguages()
{
    return QLocale::system().uiLanguages();
}

QString languageCodeOfTag(const QString &tag)
{
    // Cuts at the first separator and lowercases, so "en_US.UTF-8" gives "en" and "AZ" gives "az".
    const qsizetype end = tag.indexOf(QRegularExpression(QStringLiteral("[-_.@]")));
    const QString code = (end < 0 ? tag : tag.left(end)).toLower();
    // Retired ISO 639 codes and their current form.
    static const QHash<QString, QString> retired{
        {QStringLiteral("iw"), QStringLiteral("he")}, {QStringLiteral("in"), QStringLiteral("id")},
        {QStringLiteral("ji"), QStringLiteral("yi")}, {QStringLiteral("jw"), QStringLiteral("jv")},
        {QStringLiteral("mo"), QStringLiteral("ro")}, {QStringLiteral("tl"), QStringLiteral("fil")},
        {QStringLiteral("sh"), QStringLiteral("sr")},
    };
    return retired.value(code, code);
}

QString resolveLanguage(const std::optional<QString> &chosen, const QStringList &systemLanguages)
{
    if (chosen && isSupportedLanguageCode(*chosen))
        return *chosen;
    static const QStringList order{QStringLiteral("az"), QStringLiteral("tr"), QStringLiteral("ru"), QStringLiteral("en")};
    for (const QString &tag : systemLanguages) {
        const QString code = languageCodeOfTag(tag);
        if (order.contains(code))
            return code;
    }
    // Reached when there is no valid choice and no supported system language, e.g. a system list
    // of only "de-DE" or an empty list.
    return QStringLiteral("az");
}

const state::NotifierProvider<LocaleController> localeProvider(QStringLiteral("localeProvider"), [](state::Ref ref) {
    auto preferences = ref.read(preferencesStoreProvider);
    return std::make_shared<LocaleController>(std::move(ref), std::move(preferences));
});

const state::Provider<std::function<QStringList()>> systemLanguagesProvider(
    QStringLiteral("systemLanguagesProvider"), [](state::Ref) { return std::function<QStringList()>(systemUiLanguages); });

const state::Provider<std::shared_ptr<const L>> lProvider(QStringLiteral("lProvider"), [](state::Ref ref) {
    const LocaleState chosen = ref.watch(localeProvider);
    const auto systemLanguages = ref.read(systemLanguagesProvider);
    return lookupL(resolveLanguage(chosen.code, systemLanguages()));
});


} // namespace sovra
