import QtQuick
import Sovra
import Sovra.Todos

// The inline field that creates a task at the end of a group (table form) or a column (boxed form).
Item {
    id: field
    /// The board that receives the task (a TaskBoard).
    property var board
    /// The group that receives the task; undefined for none.
    property var groupId
    property int status: TasksModel.Todo
    /// The strip at the left edge in the table form; undefined for none.
    property var stripColor
    property real rowHeight: 44
    /// The boxed form of the kanban columns.
    property bool outlined: false
    implicitHeight: rowHeight
}
