/*
 * Lets C++ view items make occasional QML parts from components compiled once per engine and URL.
 * sharedViewPart caches the components, makeViewPart creates an item in stages so its properties,
 * parents and stacking are set before creation completes, and dropViewPart undoes both parents and
 * defers deletion.
 */
#include "core/widgets/painted/ViewParts.h"

#include <QHash>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

namespace sovra {

QQmlComponent *sharedViewPart(QQmlEngine *engine, const QUrl &url)
{
    static QPointer<QQmlEngine> cachedFor;
    static QHash<QUrl, QPointer<QQmlComponent>> components;
    if (!engine)
        return nullptr;
    // One engine is cached at a time; a different engine clears every entry.
    if (engine != cachedFor) {
        cachedFor = engine;
        components.clear();
    }
    QPointer<QQmlComponent> &component = components[url];
    if (!component) {
        // A component with errors stays cached and is returned again, not retried; makeViewPart
        // refuses it through isReady.
        component = new QQmlComponent(engine, url, QQmlComponent::PreferSynchronous, engine);
        if (component->isError())
            qWarning("%s", qPrintable(component->errorString()));
    }
    return component;
}

QQuickItem *makeViewPart(QQmlComponent *component, QObject *owner, QQuickItem *parent, const QVariantMap &initial,
                         QQmlContext *context, QQuickItem *after)
{
    if (!component || !component->isReady() || !parent)
        return nullptr;
    // beginCreate leaves the object unfinished until completeCreate, so everything set in between
    // is in place when creation completes.
    QObject *object = component->beginCreate(context ? context : component->engine()->rootContext());
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        // A root object that is not an item is deleted at once.
        delete object;
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    item->setParent(owner);
    component->setInitialProperties(item, initial);
    item->setParentItem(parent);
    // Restacked only beside a distinct sibling under the same parent.
    if (after && after != item && after->parentItem() == parent)
        item->stackAfter(after);
    component->completeCreate();
    return item;
}

void dropViewPart(QPointer<QQuickItem> &part)
{
    if (!part)
        return;
    // Removed from the scene now, while deletion waits for the event loop.
    part->setParentItem(nullptr);
    part->setParent(nullptr);
    part->deleteLater();
    part = nullptr;
}

} // namespace sovra
