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
//
// Every visible, enabled item of `scope` that takes a press (a MouseArea, a TapHandler, a
// painted item or control that accepts a button, a text with a link) should be a Tab stop
// or lie inside one; one that is neither is a control only the pointer can use, and the
// walk reports it (`pointerOnly`, and among `missing`) unless it is one of the pointer's
// conveniences listed in kPointerOnly below, each with the keys that do the same.
#pragma once

#include <QAccessible>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QVariantMap>

namespace sovratest {

/// The pointer's conveniences that are not Tab stops, by object name, and what the keyboard
/// does instead. Add to it only with the keys that do the same.
struct PointerOnlyConvenience {
    const char *objectName;
    const char *keyboard;
};
inline constexpr PointerOnlyConvenience kPointerOnly[] = {
    {"swipeArea", "a mail row's swipe: Delete on the list's current row, and the reader's buttons"},
    {"bodyText", "a link inside a mail body: its address is the body's text, which the keys select and copy"},
    {"senderAvatarArea", "the sender's picture in the reader: the sender's name beside it, a Tab stop"},
    {"packageCardArea", "a package card: its Order button, a Tab stop, does the same"},
    {"termsTextArea", "the terms' text at registration: the terms box beside it, a Tab stop"},
    {"noteFieldBand", "the band round the task's note: Tab reaches the note itself"},
    {"valueCell", "a task's property that cannot be changed here: its cell is no control, a press does nothing"},
};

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

    /// The items of `scope` that take a press but that Tab reaches neither on them nor on a
    /// control that holds them, other than the listed conveniences.
    Q_INVOKABLE static QList<QQuickItem *> pointerOnly(QQuickItem *scope)
    {
        QList<QQuickItem *> found;
        collectPressable(scope, found);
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
        QStringList pointerOnlyNames;
        for (QQuickItem *item : pointerOnly(scope))
            pointerOnlyNames << nameOf(item) + QStringLiteral(" in ") + nameOf(item->parentItem())
                    + QStringLiteral(" (pointer only)");
        result[QStringLiteral("pointerOnly")] = pointerOnlyNames;
        QQuickWindow *window = scope ? scope->window() : nullptr;
        if (!window || expected.isEmpty()) {
            result[QStringLiteral("missing")] = pointerOnlyNames;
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
        missing << pointerOnlyNames;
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

    static bool shown(const QQuickItem *item)
    {
        return item->isVisible() && item->isEnabled() && item->opacity() > 0;
    }

    // A text takes a press only for a link in it; a view's drag scrolls, which the keys do
    // by moving the focus (KeepInView); a popup's own item only keeps presses from what lies
    // under it, and Escape closes it.
    static bool takesPress(QQuickItem *item)
    {
        const bool readOnlyEditor = (item->inherits("QQuickTextEdit") || item->inherits("QQuickTextInput"))
            && item->property("readOnly").toBool();
        if (item->inherits("QQuickText") || readOnlyEditor) {
            const QString text = item->property("text").toString();
            return item->property("textFormat").toInt() != Qt::PlainText && text.contains(QLatin1String("<a "), Qt::CaseInsensitive);
        }
        if (item->inherits("QQuickFlickable") || item->inherits("QQuickScrollBar") || item->inherits("QQuickPopupItem")
            || item->inherits("QQuickOverlay"))
            return false;
        // A MouseArea's `enabled` is its own, not the item's.
        if (item->inherits("QQuickMouseArea") && !item->property("enabled").toBool())
            return false;
        // Any pointer handler makes its item accept every button: such an item takes a press
        // only through a TapHandler (a HoverHandler shows a tip, nothing more).
        bool handled = false, tapped = false;
        const QList<QObject *> handlers = item->children();
        for (QObject *handler : handlers) {
            if (!handler->inherits("QQuickPointerHandler"))
                continue;
            handled = true;
            if (handler->inherits("QQuickTapHandler") && handler->property("enabled").toBool()
                && handler->property("acceptedButtons").toInt() != Qt::NoButton)
                tapped = true;
        }
        if (handled && !item->inherits("QQuickMouseArea") && !item->inherits("QQuickControl"))
            return tapped;
        return tapped || item->acceptedMouseButtons() != Qt::NoButton;
    }

    static bool listed(const QQuickItem *item)
    {
        for (const PointerOnlyConvenience &entry : kPointerOnly) {
            if (item->objectName() == QLatin1String(entry.objectName))
                return true;
        }
        return false;
    }

    // Tab reaches the item or a control that holds it (a button's own MouseArea, the rows
    // of a list that keeps the focus).
    static bool reachedByTab(const QQuickItem *item)
    {
        for (const QQuickItem *up = item; up; up = up->parentItem()) {
            if (up->activeFocusOnTab() && shown(up))
                return true;
        }
        return false;
    }

    static void collectPressable(QQuickItem *item, QList<QQuickItem *> &found)
    {
        if (!item || !shown(item))
            return;
        if (takesPress(item) && !listed(item) && !reachedByTab(item))
            found << item;
        const QList<QQuickItem *> children = item->childItems();
        for (QQuickItem *child : children)
            collectPressable(child, found);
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
