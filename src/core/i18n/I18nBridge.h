// The texts of the interface language for QML views: `I18n.l.<member>`.
#pragma once

#include "LObject.h"
#include "core/state/Container.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace sovra {

class I18nBridge : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(I18n)
    QML_SINGLETON
    /// The texts. Notifies with the language, so that a binding that calls a text function
    /// (`I18n.l.mailCount(n)`) is evaluated again in the new language.
    Q_PROPERTY(sovra::LObject *l READ l NOTIFY languageChanged)
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
    /// The chosen language code, or "system" while the interface follows the system.
    Q_PROPERTY(QString choice READ choice NOTIFY choiceChanged)
public:
    explicit I18nBridge(state::Container *container, QObject *parent = nullptr);
    static I18nBridge *create(QQmlEngine *, QJSEngine *);

    LObject *l() const { return m_l; }
    QString language() const { return m_l->localeName(); }
    QString choice() const { return m_choice; }
    /// Chooses the interface language ("az", "tr", "ru", "en", or "system").
    Q_INVOKABLE void setLanguage(const QString &code);

signals:
    void languageChanged();
    void choiceChanged();

private:
    void sync();
    state::Container *m_container;
    LObject *m_l;
    state::Subscription m_subscription;
    state::Subscription m_choiceSubscription;
    QString m_choice;
};

} // namespace sovra
