// Where a task view's pages and messages go. A screen that owns a page stack or a snack bar
// says so on its root (or on any item below it) with the attached `TaskScope`:
//
//     TaskScope.stack: T.StackView.view
//     TaskScope.messenger: snack          // an object with show(text) and hide()
//
// and a control finds the nearest one with `TaskScopes.stackOf(control)` and
// `TaskScopes.messengerOf(control)`. Scopes nest: the lookup goes up the control's visual
// parents (a popup's parent item for a popup) and the first item with a set value wins;
// stack and messenger are looked up independently, so an inner scope may give only one.
#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace sovra {

class TaskScopeAttached;

/// The attached `TaskScope` of the items that give the task views a stack or a messenger.
class TaskScope : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("TaskScope is an attached property only")
    QML_ATTACHED(sovra::TaskScopeAttached)
public:
    static TaskScopeAttached *qmlAttachedProperties(QObject *object);

    /// The stack of the nearest scope at or above `control` that sets one, else null.
    static QQuickItem *stackOf(QObject *control);
    /// The messenger of the nearest scope at or above `control` that sets one, else null.
    static QObject *nearestMessenger(QObject *control);
};

class TaskScopeAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    /// The page stack the task views below push their pages onto.
    Q_PROPERTY(QQuickItem *stack READ stack WRITE setStack NOTIFY stackChanged)
    /// The snack bar the task views below report to: an object with show(text) and hide().
    Q_PROPERTY(QObject *messenger READ messenger WRITE setMessenger NOTIFY messengerChanged)
public:
    explicit TaskScopeAttached(QObject *owner) : QObject(owner) {}

    QQuickItem *stack() const { return m_stack; }
    void setStack(QQuickItem *stack);
    QObject *messenger() const { return m_messenger; }
    void setMessenger(QObject *messenger);

signals:
    void stackChanged();
    void messengerChanged();

private:
    QPointer<QQuickItem> m_stack;
    QPointer<QObject> m_messenger;
};

/// The application's snack bar as a messenger: what a control reports to outside every scope.
class AppMessenger : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
public:
    using QObject::QObject;
    Q_INVOKABLE void show(const QString &text);
    Q_INVOKABLE void hide();
};

/// The QML singleton `TaskScopes`: the lookups of the nearest `TaskScope`.
class TaskScopes : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TaskScopes)
    QML_SINGLETON
    /// The messenger outside every scope (the application's snack bar).
    Q_PROPERTY(QObject *appMessenger READ appMessenger CONSTANT)
public:
    explicit TaskScopes(QObject *parent = nullptr);
    static TaskScopes *create(QQmlEngine *, QJSEngine *) { return new TaskScopes(); }

    /// The nearest scope's stack, or null when none sets one.
    Q_INVOKABLE QQuickItem *stackOf(QObject *control) const { return TaskScope::stackOf(control); }
    /// The nearest scope's messenger, or the application's snack bar when none sets one.
    Q_INVOKABLE QObject *messengerOf(QObject *control) const;
    QObject *appMessenger() const { return m_app; }

private:
    AppMessenger *m_app;
};

} // namespace sovra
