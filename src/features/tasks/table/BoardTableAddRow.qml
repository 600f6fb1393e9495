import QtQuick
import Sovra
import Sovra.Tasks

// The add field closing a group's card in the board table.
Item {
    id: adder
    required property BoardTableMetrics metrics
    // A BoardTableEntry, as a copy: a property of the record's type hands out a reference
    // into this item, which follows later changes and reads nothing once the item is gone,
    // while the flows started from here keep the value.
    required property var entry
    /// The table's model, whose board the new task goes to.
    required property BoardTableModel model
    readonly property color tint: metrics.groupColor(entry.group, entry.implicitGroup)
    height: metrics.rowHeight
    BoardTableCardPiece { metrics: adder.metrics; roundTop: adder.entry.cardTop; roundBottom: true }
    TaskAddField {
        objectName: "addField-" + adder.entry.group.id
        x: adder.metrics.margin
        width: adder.metrics.cardWidth
        height: parent.height
        board: adder.model.board
        groupId: adder.entry.group.id > 0 ? adder.entry.group.id : undefined
        status: TasksModel.Todo
        stripColor: adder.tint
        rowHeight: adder.metrics.rowHeight
        textIndent: adder.metrics.wide ? 16 : 14
    }
}
