/*
 * Moves keyboard focus between the rows of a QML ListView. step picks a start index and a
 * direction for Up, Down, Home or End, then walks the entries until rowIn finds a visible, enabled
 * item that takes Tab focus, skipping entries that have none.
 */
#include "TaskListKeys.h"

namespace sovra {

namespace {

constexpr int kContain = 4; // ListView.Contain

QQuickItem *entryAt(QQuickItem *list, int index)
{
    // ListView makes delegates only for entries near its view, so the entry is scrolled into view
    // first; itemAtIndex can still return null, which rowIn treats as no row.
    QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, kContain));
    QQuickItem *entry = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, entry), Q_ARG(int, index));
    return entry;
}

} // namespace

QQuickItem *TaskListKeys::rowIn(QQuickItem *entry)
{
    if (!entry || !entry->isVisible() || !entry->isEnabled())
        return nullptr;
    if (entry->activeFocusOnTab())
        return entry;
    const QList<QQuickItem *> children = entry->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *row = rowIn(child))
            return row;
    }
    return nullptr;
}

bool TaskListKeys::step(QQuickItem *list, int index, int key) const
{
    if (!list)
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
    // Example: from index 3, Up tries 2, then 1 if entry 2 has no row; the walk stops at either
    // end and returns false.
    for (int i = from; i >= 0 && i < count; i += by) {
        if (QQuickItem *row = rowIn(entryAt(list, i))) {
            row->forceActiveFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}

} // namespace sovra
