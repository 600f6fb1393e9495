// Walks a screen by the Tab key as a keyboard user does, for Qt Quick tests (the QML
// singleton `TabWalk` of the module "SovraTest"; a test's setup calls
// `sovratest::TabWalk::registerType()` before its engine loads).
//
//     const walk = TabWalk.walk(screen)
//     compare(walk.missing, []); compare(walk.repeated, []); verify(walk.returned)
//
// The controls of `scope` are its visible, enabled items that take the focus by Tab. From
// the first of them, Tab is pressed until the focus comes back to it: each control should
// be visited once, in reading order, and the walk should return; Shift+Tab from there walks
// the same controls backwards. Each control should also be named for screen readers.
#pragma once

#include <QAccessible>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QVariantMap>

namespace sovratest {

class TabWalk : public QObject {
    Q_OBJECT
public:
    static void registerType()
    {
        qmlRegisterSingletonType<TabWalk>("SovraTest", 1, 0, "TabWalk",
                                          [](QQmlEngine *, QJSEngine *) -> QObject * { return new TabWalk; });
    }

    /// A name for an item in a report: its object name, else its accessible name, else its
    /// type and place.
    Q_INVOKABLE static QString nameOf(QQuickItem *item)
    {
        if (!item)
            return QStringLiteral("(none)");
        if (!item->objectName().isEmpty())
            return item->objectName();
        const QString accessible = accessibleName(item);
        if (!accessible.isEmpty())
            return QStringLiteral("\"%1\"").arg(accessible);
        const QPointF at = item->mapToScene(QPointF(0, 0));
        return QStringLiteral("%1@%2,%3").arg(QString::fromLatin1(item->metaObject()->className())).arg(at.x()).arg(at.y());
    }

    Q_INVOKABLE static QString accessibleName(QQuickItem *item)
    {
        QAccessibleInterface *iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        return iface ? iface->text(QAccessible::Name) : QString();
    }

    /// The controls Tab should reach inside `scope`, in the item tree's order.
    Q_INVOKABLE static QList<QQuickItem *> controls(QQuickItem *scope)
    {
        QList<QQuickItem *> found;
        collect(scope, found);
        return found;
    }

    /// Walks `scope` (at most `limit` presses each way). The result holds `visited` (names, in
    /// order), `missing` (controls never reached), `repeated` (controls reached twice before the
    /// walk came back), `outside` (items reached that are not in scope), `unnamed` (visited
    /// controls without an accessible name), `returned` (the walk came back to its start) and
    /// `backwards` (Shift+Tab visited the same controls in the opposite order).
    Q_INVOKABLE static QVariantMap walk(QQuickItem *scope, int limit = 200)
    {
        QVariantMap result;
        QList<QPointer<QQuickItem>> expected;
        for (QQuickItem *item : controls(scope))
            expected << item;
        QQuickWindow *window = scope ? scope->window() : nullptr;
        if (!window || expected.isEmpty()) {
            result[QStringLiteral("missing")] = QStringList{};
            result[QStringLiteral("visited")] = QStringList{};
            result[QStringLiteral("returned")] = false;
            return result;
        }
        QQuickItem *first = expected.first().data();
        first->forceActiveFocus(Qt::TabFocusReason);
        // Items may go while the walk runs (a list that makes and drops its rows).
        QList<QPointer<QQuickItem>> visited{window->activeFocusItem()};
        QStringList repeated, outside;
        bool returned = false;
        for (int i = 0; i < limit; ++i) {
            QTest::keyClick(window, Qt::Key_Tab);
            QQuickItem *now = owningControl(window->activeFocusItem(), expected);
            if (now == visited.first()) {
                returned = true;
                break;
            }
            if (!now)
                continue;
            if (visited.contains(now))
                repeated << nameOf(now);
            else
                visited << now;
            if (!expected.contains(now))
                outside << nameOf(now);
            if (repeated.size() > 3)
                break;
        }
        bool backwards = false;
        if (returned) {
            QList<QPointer<QQuickItem>> back;
            for (int i = 0; i < visited.size(); ++i) {
                QTest::keyClick(window, Qt::Key_Tab, Qt::ShiftModifier);
                back << owningControl(window->activeFocusItem(), expected);
            }
            QList<QPointer<QQuickItem>> reversed(visited.crbegin(), visited.crend());
            backwards = back == reversed;
        }
        QStringList names, missing, unnamed;
        for (const QPointer<QQuickItem> &item : std::as_const(visited)) {
            names << nameOf(item);
            if (accessibleName(item).trimmed().isEmpty())
                unnamed << nameOf(item);
        }
        for (const QPointer<QQuickItem> &item : std::as_const(expected)) {
            if (item && !visited.contains(item))
                missing << nameOf(item);
        }
        result[QStringLiteral("visited")] = names;
        result[QStringLiteral("missing")] = missing;
        result[QStringLiteral("repeated")] = repeated;
        result[QStringLiteral("outside")] = outside;
        result[QStringLiteral("unnamed")] = unnamed;
        result[QStringLiteral("returned")] = returned;
        result[QStringLiteral("backwards")] = backwards;
        return result;
    }

private:
    static void collect(QQuickItem *item, QList<QQuickItem *> &found)
    {
        if (!item || !item->isVisible() || !item->isEnabled() || item->opacity() <= 0)
            return;
        if (item->activeFocusOnTab())
            found << item;
        const QList<QQuickItem *> children = item->childItems();
        for (QQuickItem *child : children)
            collect(child, found);
    }

    // The control that holds the focus item (a field's inner editor counts as the field).
    static QQuickItem *owningControl(QQuickItem *item, const QList<QPointer<QQuickItem>> &expected)
    {
        for (QQuickItem *up = item; up; up = up->parentItem()) {
            if (expected.contains(up))
                return up;
        }
        return item;
    }
};

} // namespace sovratest
