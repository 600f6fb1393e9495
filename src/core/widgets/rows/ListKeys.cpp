#include "core/widgets/rows/ListKeys.h"

#include <QQuickWindow>

#include <algorithm>

namespace sovra {

namespace {

constexpr int kContain = 4; // ListView.Contain

QQuickItem *entryAt(QQuickItem *list, int index)
{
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
        return (modifiers & ~Qt::KeypadModifier) ? 0 : object->property("key").toInt();
    }
    return event.toInt();
}

} // namespace

QQuickItem *ListKeys::rowIn(QQuickItem *entry)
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

bool ListKeys::stepFromFocus(QQuickItem *list, const QVariant &event) const
{
    if (!list || !list->window())
        return false;
    auto *content = list->property("contentItem").value<QQuickItem *>();
    QQuickItem *entry = list->window()->activeFocusItem();
    while (entry && entry->parentItem() != content)
        entry = entry->parentItem();
    int index = -1;
    if (entry)
        QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, index), Q_ARG(qreal, entry->x() + 1), Q_ARG(qreal, entry->y() + 1));
    return step(list, index, event);
}

bool ListKeys::stepAmong(QQuickItem *container, const QVariant &event) const
{
    const int key = plainKey(event);
    if (!container || !key)
        return false;
    QList<QQuickItem *> rows;
    const QList<QQuickItem *> entries = container->childItems();
    for (QQuickItem *entry : entries) {
        if (rowIn(entry))
            rows.append(entry);
    }
    std::stable_sort(rows.begin(), rows.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
    QQuickItem *focused = container->window() ? container->window()->activeFocusItem() : nullptr;
    while (focused && focused->parentItem() != container)
        focused = focused->parentItem();
    const int index = int(rows.indexOf(focused));
    const int count = int(rows.size());
    int to = -1;
    switch (key) {
    case Qt::Key_Up: to = index - 1; break;
    case Qt::Key_Down: to = index + 1; break;
    case Qt::Key_Home: to = 0; break;
    case Qt::Key_End: to = count - 1; break;
    default: return false;
    }
    if (to < 0 || to >= count)
        return false;
    rowIn(rows.at(to))->forceActiveFocus(Qt::TabFocusReason);
    return true;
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
    for (int i = from; i >= 0 && i < count; i += by) {
        if (QQuickItem *row = rowIn(entryAt(list, i))) {
            row->forceActiveFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}

RowFocusAttached *RowFocus::qmlAttachedProperties(QObject *object)
{
    return new RowFocusAttached(object);
}

RowFocusAttached::RowFocusAttached(QObject *owner) : QObject(owner)
{
}

void RowFocusAttached::setKept(bool kept)
{
    if (m_kept == kept)
        return;
    m_kept = kept;
    if (QQuickItem *item = list()) {
        if (kept) {
            connect(item, &QQuickItem::windowChanged, this, &RowFocusAttached::watchWindow);
        } else {
            disconnect(item, &QQuickItem::windowChanged, this, &RowFocusAttached::watchWindow);
        }
    }
    watchWindow();
    emit keptChanged();
}

QQuickItem *RowFocusAttached::content() const
{
    QQuickItem *item = list();
    if (!item)
        return nullptr;
    // A ListView's rows are the children of its content item; other lists hold them.
    if (item->inherits("QQuickItemView")) {
        if (auto *inner = item->property("contentItem").value<QQuickItem *>())
            return inner;
    }
    return item;
}

QQuickItem *RowFocusAttached::entryOf(QQuickItem *item) const
{
    QQuickItem *rows = content();
    if (!rows)
        return nullptr;
    while (item && item->parentItem() != rows)
        item = item->parentItem();
    return item;
}

void RowFocusAttached::watchWindow()
{
    QQuickItem *item = list();
    QQuickWindow *window = m_kept && item ? item->window() : nullptr;
    if (window == m_window)
        return;
    disconnect(m_windowConnection);
    m_window = window;
    if (window)
        m_windowConnection = connect(window, &QQuickWindow::activeFocusItemChanged, this, &RowFocusAttached::focusMoved);
}

void RowFocusAttached::focusMoved()
{
    QQuickItem *now = m_window ? m_window->activeFocusItem() : nullptr;
    QQuickItem *entry = now ? entryOf(now) : nullptr;
    // A ListView gives the focus of its scope to its current row as that changes: a row that
    // is no Tab stop itself holds it then, which is no control.
    if (entry && (entry != now || now->activeFocusOnTab())) {
        // A control in a row: where it is, to find the same control in another row.
        for (const QMetaObject::Connection &c : std::as_const(m_watch))
            disconnect(c);
        m_watch.clear();
        m_focused = now;
        m_entry = entry;
        m_entryY = entry->y();
        m_watch.append(connect(entry, &QQuickItem::yChanged, this, [this] {
            if (m_entry)
                m_entryY = m_entry->y();
        }));
        m_path.clear();
        m_hasRow = true;
        for (QQuickItem *up = now; up != entry; up = up->parentItem())
            m_path.prepend(int(up->parentItem()->childItems().indexOf(up)));
        const QVariant ring = now->property("visualFocus");
        m_ring = ring.isValid() && ring.toBool();
        return;
    }
    // The focus left the rows: look again once the event that moved it is over (a row may be
    // in the middle of its destruction now).
    if (m_hasRow)
        scheduleSettle();
}

void RowFocusAttached::scheduleSettle()
{
    if (m_settling)
        return;
    m_settling = true;
    QMetaObject::invokeMethod(this, &RowFocusAttached::settle, Qt::QueuedConnection);
}

void RowFocusAttached::forget()
{
    for (const QMetaObject::Connection &c : std::as_const(m_watch))
        disconnect(c);
    m_watch.clear();
    m_focused = nullptr;
    m_entry = nullptr;
    m_path.clear();
    m_hasRow = false;
}

void RowFocusAttached::settle()
{
    m_settling = false;
    QQuickItem *listItem = list();
    // The row may be gone already (its entry deleted before this ran): where it stood is
    // still known, and the row now standing there takes the focus.
    if (!m_window || !listItem || !m_hasRow)
        return;
    // A list that is hidden (its page or section went away) keeps nothing.
    if (!listItem->isVisible() || listItem->window() != m_window) {
        forget();
        return;
    }
    QQuickItem *now = m_window->activeFocusItem();
    QQuickItem *nowEntry = now ? entryOf(now) : nullptr;
    if (nowEntry && (nowEntry != now || now->activeFocusOnTab()))
        return; // on a control in a row again (focusMoved follows it)
    // The focus fell back to a scope that holds the list, or to a row's own item (the
    // ListView's current row), or to nothing: it went nowhere. Anywhere else, the user put it.
    const bool nowhere = !now || nowEntry || now == m_window->contentItem() || now == listItem
                         || now->isAncestorOf(listItem);
    if (!nowhere) {
        forget();
        return;
    }
    const Qt::FocusReason reason = m_ring ? Qt::TabFocusReason : Qt::OtherFocusReason;
    auto give = [this, reason](QQuickItem *item) {
        item->forceActiveFocus(reason);
        if (m_ring && item->hasActiveFocus() && item->metaObject()->indexOfProperty("focusReason") >= 0)
            item->setProperty("focusReason", int(reason));
    };
    QQuickItem *focused = m_focused;
    const bool stays = focused && m_entry && focused->window() == m_window && m_entry->isVisible()
                       && focused->isVisible() && entryOf(focused) == m_entry;
    if (stays) {
        if (focused->isEnabled()) {
            give(focused);
            return;
        }
        // Disabled while its work runs (a session being closed): it takes the focus back if it
        // is enabled again, and the next row takes it if the row leaves.
        for (const QMetaObject::Connection &c : std::as_const(m_watch))
            disconnect(c);
        m_watch.clear();
        const auto again = [this] { scheduleSettle(); };
        m_watch.append(connect(focused, &QQuickItem::enabledChanged, this, again));
        m_watch.append(connect(focused, &QQuickItem::visibleChanged, this, again));
        m_watch.append(connect(focused, &QObject::destroyed, this, again));
        m_watch.append(connect(m_entry, &QQuickItem::visibleChanged, this, again));
        m_watch.append(connect(m_entry, &QQuickItem::parentChanged, this, again));
        m_watch.append(connect(m_entry, &QObject::destroyed, this, again));
        m_watch.append(connect(m_entry, &QQuickItem::yChanged, this, [this] {
            if (m_entry)
                m_entryY = m_entry->y();
        }));
        return;
    }
    // The row left: the same control of the row that stands where it stood, else of the
    // last row above, else the list.
    QQuickItem *rows = content();
    // The rows where they stand now, not where the next frame would place them.
    listItem->ensurePolished();
    if (rows && rows != listItem)
        rows->ensurePolished();
    QQuickItem *next = nullptr;
    QQuickItem *above = nullptr;
    qreal nextY = 0;
    qreal aboveY = 0;
    const QList<QQuickItem *> entries = rows ? rows->childItems() : QList<QQuickItem *>{};
    for (QQuickItem *entry : entries) {
        if (entry == m_entry || !entry->isVisible())
            continue;
        QQuickItem *target = entry;
        for (int index : std::as_const(m_path)) {
            const QList<QQuickItem *> children = target->childItems();
            target = index < children.size() ? children.at(index) : nullptr;
            if (!target)
                break;
        }
        if (!target || !target->isVisible() || !target->isEnabled() || !target->activeFocusOnTab())
            target = ListKeys::rowIn(entry);
        if (!target)
            continue;
        if (entry->y() >= m_entryY - 0.5) {
            if (!next || entry->y() < nextY) {
                next = target;
                nextY = entry->y();
            }
        } else if (!above || entry->y() > aboveY) {
            above = target;
            aboveY = entry->y();
        }
    }
    forget();
    if (QQuickItem *target = next ? next : above)
        give(target);
    else
        listItem->forceActiveFocus(Qt::OtherFocusReason);
}

} // namespace sovra
