// The arrow keys, Home and End in the lists whose rows take the focus: the focus goes from
// row to row; and the focus that a leaving row held goes on to the next row (`RowFocus`).
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace sovra {

/// Every list of rows that take the focus (task lists, chats, contacts, the directory, the
/// company's lists, the sessions) moves the same way: its rows are in the Tab chain, Up and
/// Down give the focus to the row before or after (past entries without one, such as
/// headings), Home and End to the first and the last row; Return or Enter on a row opens it
/// as a tap does (the row's own business). A row moved to shows its focus ring.
///
///     Keys.onPressed: (event) => { event.accepted = ListKeys.step(list, entry.index, event) }
///     Keys.onPressed: (event) => { event.accepted = ListKeys.stepFromFocus(list, event) }
///
/// Rows laid out by something else than a ListView (a Column, a Repeater's items, a view of
/// its own) move the same way among the items of their container:
///
///     Keys.onPressed: (event) => { event.accepted = ListKeys.stepAmong(column, event) }
class ListKeys : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    /// Moves the focus for the key of `event` (a key event, or a key code) from the entry at
    /// `index` of `list` (a ListView); whether the key was one of those, without modifiers,
    /// and a row took the focus.
    Q_INVOKABLE bool step(QQuickItem *list, int index, const QVariant &event) const;
    /// The same from the entry that holds the window's focus (none: from before the first).
    Q_INVOKABLE bool stepFromFocus(QQuickItem *list, const QVariant &event) const;
    /// The same among the entries of `container` (its child items, in the order they show,
    /// top to bottom), from the entry that holds the window's focus.
    Q_INVOKABLE bool stepAmong(QQuickItem *container, const QVariant &event) const;
    /// The row of a list entry: the first visible item in it that takes the focus by Tab.
    static QQuickItem *rowIn(QQuickItem *entry);
};

class RowFocusAttached;

/// The focus never goes nowhere: when the control that has the focus leaves with its row (a
/// session closed, a message moved, a task deleted), the focus goes to the same control of
/// the row that now stands where it stood (the next one), else of the row before it, else to
/// the list itself, with the keyboard's ring when the leaving control showed it. Set once on
/// a list (a ListView, or any item whose child items are its rows):
///
///     RowFocus.kept: true
///
/// The focus that the user moves elsewhere is left alone.
class RowFocus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("RowFocus is an attached property only")
    QML_ATTACHED(sovra::RowFocusAttached)
public:
    static RowFocusAttached *qmlAttachedProperties(QObject *object);
};

class RowFocusAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool kept READ kept WRITE setKept NOTIFY keptChanged)
public:
    explicit RowFocusAttached(QObject *owner);

    bool kept() const { return m_kept; }
    void setKept(bool kept);

signals:
    void keptChanged();

private:
    QQuickItem *list() const { return qobject_cast<QQuickItem *>(parent()); }
    /// The item whose children are the rows' entries (a ListView's content item).
    QQuickItem *content() const;
    /// The entry of the list that holds `item`, or null.
    QQuickItem *entryOf(QQuickItem *item) const;
    void watchWindow();
    void focusMoved();
    void scheduleSettle();
    void settle();
    void forget();

    bool m_kept = false;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_windowConnection;
    // The control that has the focus inside a row, the way to it from its entry (child
    // indices), where its entry stood, and whether it showed the keyboard's ring.
    QPointer<QQuickItem> m_focused;
    QPointer<QQuickItem> m_entry;
    QList<int> m_path;
    qreal m_entryY = 0;
    bool m_ring = false;
    /// A control in a row had the focus last (its row may have gone since).
    bool m_hasRow = false;
    bool m_settling = false;
    QList<QMetaObject::Connection> m_watch;
};

} // namespace sovra
