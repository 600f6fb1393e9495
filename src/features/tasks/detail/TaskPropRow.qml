import QtQuick
import Sovra
import Sovra.Tasks

// One property row of the task detail: the 18 px icon, the label in a column 124 px wide,
// then the value cell filling the rest (at least 42 px high, the value at its start). A
// row with `tappable` makes the cell a tappable area; `tapped(cell)` gives the cell, so
// that a picker opens right below it.
Item {
    id: row
    property string icon: ""
    property string label: ""
    property bool tappable: false
    /// The value's views.
    default property alias value: valueRow.data
    /// The cell (for tests and pickers).
    readonly property alias cell: cell
    signal tapped(Item cell)

    implicitWidth: 360
    implicitHeight: Math.max(42, valueRow.implicitHeight + 8)

    AppIcon {
        id: icon
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        name: row.icon
        size: 18
        color: AppColors.textMuted
    }
    StyledText {
        id: label
        x: icon.x + icon.width + 8
        width: 124
        anchors.verticalCenter: parent.verticalCenter
        textStyle: AppTypography.adjust(AppTypography.rowSubtitle, { size: 13.5, color: AppColors.textSecondary })
        text: row.label
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    TaskCellButton {
        id: cell
        objectName: "valueCell"
        x: label.x + label.width
        width: row.width - x - 12
        height: row.height
        // Not tappable: neither the focus nor the pointer (what the value holds still is).
        focusPolicy: row.tappable ? Qt.StrongFocus : Qt.NoFocus
        hoverEnabled: row.tappable
        ringRadius: 6
        onClicked: if (row.tappable) row.tapped(cell)
        Accessible.role: row.tappable ? Accessible.Button : Accessible.StaticText
        Accessible.name: row.label

        Rectangle {
            anchors.fill: parent
            anchors.topMargin: 2
            anchors.bottomMargin: 2
            radius: 6
            color: "transparent"
            clip: true
            Ink {
                radius: 6
                enabled: row.tappable
                hovered: cell.hovered
                pressed: cell.down
            }
        }
        Row {
            id: valueRow
            x: 6
            width: parent.width - 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 0
        }
    }
}
