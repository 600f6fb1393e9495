#include "LocaleProviders.h"

#include "core/state/StateBridge.h"

#include <QDebug>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>

namespace sovra {

LocaleController::LocaleController(state::Ref ref, std::shared_ptr<PreferencesStore> preferences)
    : Notifier(std::move(ref)), m_preferences(std::move(preferences))
{
    QMetaObject::invokeMethod(this, [this]() { _load(); }, Qt::QueuedConnection);
}

QCoro::Task<void> LocaleController::_load()
{
    QPointer<LocaleController> self(this);
    std::optional<QString> stored;
    try {
        stored = co_await m_preferences->readString(preferenceKey);
    } catch (const std::exception &e) {
        qDebug().noquote() << "[sovra-prefs] reading the language failed:" << e.what();
    }
    if (!self)
        co_return;
    m_loaded = true;
    if (m_chosen || !stored || stored->isEmpty())
        co_return; // a choice made meanwhile wins over the stored one
    if (*stored == QLatin1String("system"))
        setState(LocaleState{std::nullopt});
    else if (isSupportedLanguageCode(*stored))
        setState(LocaleState{*stored});
}

void LocaleController::set(const QString &code)
{
    if (code.isEmpty() || code == QLatin1String("system"))
        choose(std::nullopt);
    else if (isSupportedLanguageCode(code))
        choose(code);
}

QCoro::Task<void> LocaleController::choose(std::optional<QString> code)
{
    if (code && !isSupportedLanguageCode(*code))
        co_return;
    m_chosen = true;
    setState(LocaleState{code});
    const std::shared_ptr<PreferencesStore> preferences = m_preferences;
    try {
        co_await preferences->writeString(preferenceKey, code.value_or(QStringLiteral("system")));
    } catch (const std::exception &e) {
        qDebug().noquote() << "[sovra-prefs] storing the language failed:" << e.what();
    }
}

QStringList systemUiLanguages()
{
    return QLocale::system().uiLanguages();
}

QString languageCodeOfTag(const QString &tag)
{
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

SOVRA_EXPOSE_HOLDER(localeProvider);

} // namespace sovra
