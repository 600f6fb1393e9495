import QtQuick
import Sovra
import Sovra.Tasks

// The column labels on top of a group's card in the wide board table.
Item {
    id: labelsRow
    required property BoardTableMetrics metrics
    // A BoardTableEntry, as a copy: a property of the record's type hands out a reference
    // into this item, which follows later changes and reads nothing once the item is gone,
    // while the flows started from here keep the value.
    required property var entry
    /// The labels' style, given by the table, which works it out once for all of them.
    required property textStyle labelStyle
    readonly property color tint: metrics.groupColor(entry.group, entry.implicitGroup)
    height: 34

    component Label: StyledText {
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        maximumLineCount: 1
        textStyle: labelsRow.labelStyle
    }
    component VLine: Rectangle {
        width: labelsRow.metrics.hairline
        height: parent ? parent.height : 0
        color: AppColors.border
    }

    BoardTableCardPiece { metrics: labelsRow.metrics; roundTop: labelsRow.entry.cardTop }
    Row {
        x: labelsRow.metrics.margin
        height: parent.height
        Rectangle { width: 4; height: parent.height; color: labelsRow.tint }
        Label {
            width: labelsRow.metrics.taskColumn
            leftPadding: 12
            horizontalAlignment: Text.AlignLeft
            text: I18n.l.boardColTask
        }
        VLine {}
        Label { width: 120; text: I18n.l.boardColOwner }
        VLine {}
        Label { width: 148; text: I18n.l.boardColStatus }
        VLine {}
        Label { width: 112; text: I18n.l.boardColDue }
        VLine {}
        Label { width: 124; text: I18n.l.boardColPriority }
    }
    Rectangle {
        x: labelsRow.metrics.margin
        y: parent.height - height
        width: labelsRow.metrics.cardWidth
        height: labelsRow.metrics.hairline
        color: AppColors.border
    }
}
