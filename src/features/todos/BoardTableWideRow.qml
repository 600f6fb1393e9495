import QtQuick
import Sovra
import Sovra.Todos

// A task row of the wide board table. TaskTableRow works out what the row shows, paints the
// card's piece, the strip, the avatars, the status pill and the icons, takes the taps and
// writes and places the texts declared here without bindings (styled by the table's one
// TaskTableRowStyles, set as `styles`): the title, the status's name in its pill, the due
// date and the priority's label; the marks' counts (TaskMarkText) only for the rows that
// show them. A tap on a cell reports `cellTapped`; the accessible press stands for a
// tap on the title.
TaskTableRow {
    id: row
    required property BoardTableMetrics metrics
    signal accessiblePress()
    height: metrics.rowHeight
    texts: I18n.l
    zone: TaskTexts.zone
    titleLabel: titleLabel
    statusLabel: statusLabel
    dueLabel: dueLabel
    priorityLabel: priorityLabel
    Accessible.role: Accessible.Button
    Accessible.name: row.title
    Accessible.onPressAction: row.accessiblePress()

    Text {
        id: titleLabel
        objectName: "rowTitle"
        textFormat: Text.PlainText
        lineHeightMode: Text.FixedHeight
        elide: Text.ElideRight
    }
    Text {
        id: statusLabel
        objectName: "rowStatus"
        textFormat: Text.PlainText
        lineHeightMode: Text.FixedHeight
        elide: Text.ElideRight
    }
    Text {
        id: dueLabel
        objectName: "rowDue"
        textFormat: Text.PlainText
        lineHeightMode: Text.FixedHeight
        elide: Text.ElideRight
    }
    Text {
        id: priorityLabel
        objectName: "rowPriority"
        textFormat: Text.PlainText
        lineHeightMode: Text.FixedHeight
    }
}
