// The arrow keys, Home and End in the task lists: the focus goes from row to row.
#pragma once

#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace sovra {

/// Every task list (My work, a board's table, the personal list, a kanban column) moves the
/// same way: its rows are in the Tab chain, Up and Down give the focus to the row before or
/// after (past entries without one, such as titles), Home and End to the first and the last
/// row; Return or Enter on a row opens it as a tap does.
class TaskListKeys : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    /// Moves the focus for `key` from the entry at `index` of `list` (a ListView); whether
    /// the key was one of those and a row took the focus.
    Q_INVOKABLE bool step(QQuickItem *list, int index, int key) const;
    /// The row of a list entry: the first visible item in it that takes the focus by Tab.
    static QQuickItem *rowIn(QQuickItem *entry);
};

} // namespace sovra
