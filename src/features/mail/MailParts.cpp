#include "MailParts.h"

#include <QHash>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QUrl>

namespace sovra {

QQmlComponent *mailPart(QQmlEngine *engine, const QString &file)
{
    // One engine makes the rows; another one (a test's) replaces the cache.
    static QPointer<QQmlEngine> cachedFor;
    static QHash<QString, QPointer<QQmlComponent>> components;
    if (!engine)
        return nullptr;
    if (engine != cachedFor) {
        cachedFor = engine;
        components.clear();
    }
    QPointer<QQmlComponent> &component = components[file];
    if (!component) {
        component = new QQmlComponent(engine, QUrl(QStringLiteral("qrc:/Sovra/Mail/") + file),
                                      QQmlComponent::PreferSynchronous, engine);
        if (component->isError())
            qWarning("%s", qPrintable(component->errorString()));
    }
    return component;
}

QQuickItem *makeMailPart(QQmlComponent *component, QObject *owner, const char *property, QQuickItem *parent,
                         QQuickItem *after, const QVariantMap &more)
{
    if (!component || !component->isReady() || !parent)
        return nullptr;
    QObject *object = component->beginCreate(component->engine()->rootContext());
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        delete object;
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    item->setParent(owner);
    QVariantMap initial = more;
    initial.insert(QString::fromLatin1(property), QVariant::fromValue(owner));
    component->setInitialProperties(item, initial);
    item->setParentItem(parent);
    if (after && after != item && after->parentItem() == parent)
        item->stackAfter(after);
    component->completeCreate();
    return item;
}

} // namespace sovra
