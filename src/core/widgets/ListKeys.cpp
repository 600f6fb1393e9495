/*
 * Moves the keyboard focus through a QML ListView's rows on Up, Down, Home and End by calling the
 * view's methods by name. `step` walks indices from a start in one direction, brings each entry
 * into view so that its delegate exists, and focuses the first focusable item inside it.
 * `stepFromFocus` works out the starting index from the item that holds the focus.
 */
#include "core/widgets/ListKeys.h"

#include <QQuickWindow>

namespace sovra {

namespace {

constexpr int kContain = 4; // ListView.Contain

QQuickItem *entryAt(QQuickItem *list, int index)
{
    // Positioning comes first so the view creates the delegate of an entry that was off screen
    // before `itemAtIndex` is asked for it.
    QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, kContain));
    QQuickItem *entry = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, entry), Q_ARG(int, index));
    return entry;
}

// The key of a key event given from QML (its `key` and `modifiers`), or a bare key code;
// 0 for a key with modifiers.
int plainKey(const QVariant &event)
{
    if (auto *object = event.value<QObject *>()) {
        const int modifiers = object->property("modifiers").toInt();
        // The keypad modifier is let through so that keypad arrows work, while Shift+Down gives 0
        // and is not handled.
        return (modifiers & ~Qt::KeypadModifier) ? 0 : object->property("key").toInt();
    }
    return event.toInt();
}

} // namespace

QQuickItem *ListKeys::rowIn(QQuickItem *entry)
{
    // Hidden or disabled entries, with everything inside them, are skipped, so the walk moves on
    // to the next index.
    if (!entry || !entry->isVisible() || !entry->isEnabled())
        return nullptr;
    // The search is depth first: the first item in `childItems` order that takes Tab focus wins.
    if (entry->activeFocusOnTab())
        return entry;
    const QList<QQuickItem *> children = entry->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *row = rowIn(child))
            return row;
    }
    return nullptr;
}

bool ListKeys::stepFromFocus(QQuickItem *list, const QVariant &event) const
{
    if (!list || !list->window())
        return false;
    auto *content = list->property("contentItem").value<QQuickItem *>();
    QQuickItem *entry = list->window()->activeFocusItem();
    // This climbs from the focused item to its delegate, the direct child of `contentItem`. When
    // the focus lies outside the list, `entry` ends null and `index` stays -1, so Down starts at
    // 0.
    while (entry && entry->parentItem() != content)
        entry = entry->parentItem();
    int index = -1;
    if (entry)
        QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, index), Q_ARG(qreal, entry->x() + 1), Q_ARG(qreal, entry->y() + 1));
    return step(list, index, event);
}

bool ListKeys::step(QQuickItem *list, int index, const QVariant &event) const
{
    const int key = plainKey(event);
    if (!list || !key)
        return false;
    const int count = list->property("count").toInt();
    int from = index;
    int by = 0;
    switch (key) {
    case Qt::Key_Up: from = index - 1; by = -1; break;
    case Qt::Key_Down: from = index + 1; by = 1; break;
    case Qt::Key_Home: from = 0; by = 1; break;
    case Qt::Key_End: from = count - 1; by = -1; break;
    default: return false;
    }
    // For example, with count 5, index 2 and Up, indices 1 and then 0 are tried. The walk stops at
    // the first entry with a focusable row and returns false past either end, without wrapping.
    for (int i = from; i >= 0 && i < count; i += by) {
        if (QQuickItem *row = rowIn(entryAt(list, i))) {
            // The Tab reason makes the row show its keyboard focus ring.
            row->forceActiveFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}

} // namespace sovra
