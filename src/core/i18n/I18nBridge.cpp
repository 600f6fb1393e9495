/*
 * Mirrors the container's current L and language choice into a QML singleton. Both providers call
 * sync, which swaps the texts in the shared LObject and resets the default QLocale. It emits
 * languageChanged or choiceChanged only when the locale name or the chosen code really differs.
 */
#include "I18nBridge.h"

#include "core/i18n/LocaleProviders.h"

#include <QLocale>
#include <QQmlEngine>

namespace sovra {

I18nBridge::I18nBridge(state::Container *container, QObject *parent)
    : QObject(parent), m_container(container), m_l(new LObject(this))
{
    // Without a container the bridge keeps its first LObject and never syncs, and setLanguage does
    // nothing.
    if (m_container) {
        m_subscription = m_container->listen(lProvider, [this]() { sync(); });
        m_choiceSubscription = m_container->listen(localeProvider, [this]() { sync(); });
        sync();
    }
}

I18nBridge *I18nBridge::create(QQmlEngine *, QJSEngine *)
{
    auto *bridge = new I18nBridge(state::Container::app());
    QQmlEngine::setObjectOwnership(bridge, QQmlEngine::CppOwnership);
    return bridge;
}

void I18nBridge::sync()
{
    const auto l = m_container->read(lProvider);
    // Compared before setL replaces the texts, so the signal reflects this call's change.
    const bool changed = l->localeName() != m_l->localeName();
    m_l->setL(l);
    // Dates and numbers formatted without an explicit locale follow the interface language.
    QLocale::setDefault(QLocale(l->localeName()));
    if (changed)
        emit languageChanged();
    const QString choice = m_container->read(localeProvider).codeName();
    if (choice != m_choice) {
        m_choice = choice;
        emit choiceChanged();
    }
}

void I18nBridge::setLanguage(const QString &code)
{
    if (m_container)
        m_container->notifier(localeProvider)->set(code);
}

} // namespace sovra
