import QtQuick
import Sovra
import Sovra.Tasks

// The New group button under a managed board's last group; a tap reports `requested` with
// the button, for the flow to place its form by.
Item {
    id: entry
    required property BoardTableMetrics metrics
    signal requested(Item button)
    height: 56
    Item {
        id: newGroupButton
        objectName: "newGroupButton"
        x: entry.metrics.margin - 8
        y: parent.height - height
        width: newGroupLabel.implicitWidth + 16
        height: 40
        Ink {
            radius: 8
            hovered: newGroupTap.hovered
            pressed: newGroupTap.down
        }
        Row {
            id: newGroupLabel
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "add"
                size: 20
                color: AppColors.accent
            }
            StyledText {
                anchors.verticalCenter: parent.verticalCenter
                textStyle: AppTypography.adjust(AppTypography.buttonLabel, { color: AppColors.accent })
                text: I18n.l.boardNewGroup
            }
        }
        TaskCellButton {
            id: newGroupTap
            anchors.fill: parent
            ringRadius: 8
            Accessible.name: I18n.l.boardNewGroup
            onClicked: entry.requested(newGroupButton)
        }
    }
}
