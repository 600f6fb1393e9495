/*
 * Lets QML controls find the stack item and message target meant for them by walking up from the
 * control to the nearest TaskScope attachment that sets one. The walk follows parent items, and
 * for objects that are not items the `parent` property, so a popup reaches the scope of the item
 * it belongs to. TaskScopes falls back to an AppMessenger that forwards show and hide to the app
 * container's snack host and does nothing when there is none.
 */
#include "TaskScope.h"

#include "core/state/Container.h"
#include "core/widgets/states/SnackHost.h"

#include <QQmlEngine>

namespace sovra {

namespace {

/// The next object up from `object`: an item's parent item, else (a popup) its `parent` item.
QObject *upFrom(QObject *object)
{
    if (auto *item = qobject_cast<QQuickItem *>(object))
        return item->parentItem();
    // An object with no `parent` property gives null and ends the walk.
    return object->property("parent").value<QObject *>();
}

/// The first attached scope at or above `control` for which `take` gives a value.
template <typename Take>
auto nearest(QObject *control, Take take) -> decltype(take(static_cast<TaskScopeAttached *>(nullptr)))
{
    for (QObject *at = control; at; at = upFrom(at)) {
        // With false, the walk only looks up existing attached objects and never creates them.
        auto *scope = qobject_cast<TaskScopeAttached *>(qmlAttachedPropertiesObject<TaskScope>(at, false));
        if (scope) {
            // A scope whose value is null does not stop the search; it goes on upward.
            if (auto value = take(scope))
                return value;
        }
    }
    return nullptr;
}

SnackHost *appHost()
{
    state::Container *c = state::Container::app();
    // Null when there is no app container.
    return c ? c->read(snackHostProvider).get() : nullptr;
}

} // namespace

TaskScopeAttached *TaskScope::qmlAttachedProperties(QObject *object) { return new TaskScopeAttached(object); }

QQuickItem *TaskScope::stackOf(QObject *control)
{
    return nearest(control, [](TaskScopeAttached *scope) { return scope->stack(); });
}

QObject *TaskScope::nearestMessenger(QObject *control)
{
    return nearest(control, [](TaskScopeAttached *scope) { return scope->messenger(); });
}

void TaskScopeAttached::setStack(QQuickItem *stack)
{
    if (m_stack == stack)
        return;
    m_stack = stack;
    emit stackChanged();
}

void TaskScopeAttached::setMessenger(QObject *messenger)
{
    if (m_messenger == messenger)
        return;
    m_messenger = messenger;
    emit messengerChanged();
}

void AppMessenger::show(const QString &text)
{
    if (SnackHost *host = appHost())
        host->showText(text);
}

void AppMessenger::hide()
{
    if (SnackHost *host = appHost())
        host->hide();
}

TaskScopes::TaskScopes(QObject *parent) : QObject(parent), m_app(new AppMessenger(this))
{
    // CppOwnership keeps the QML engine from deleting the fallback messenger once it is handed to
    // QML; TaskScopes owns it as its child.
    QQmlEngine::setObjectOwnership(m_app, QQmlEngine::CppOwnership);
}

QObject *TaskScopes::messengerOf(QObject *control) const
{
    if (QObject *messenger = TaskScope::nearestMessenger(control))
        return messenger;
    return m_app;
}

} // namespace sovra
