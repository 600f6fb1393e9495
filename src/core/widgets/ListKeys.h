// The arrow keys, Home and End in the lists whose rows take the focus: the focus goes from
// row to row.
#pragma once

#include <QObject>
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
    /// The row of a list entry: the first visible item in it that takes the focus by Tab.
    static QQuickItem *rowIn(QQuickItem *entry);
};

} // namespace sovra
