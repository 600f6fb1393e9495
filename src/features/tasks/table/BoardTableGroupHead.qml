import QtQuick
import Sovra
import Sovra.Tasks

// A board table's group header line: the collapse toggle with the group's name and count and,
// for a manager, the group menu's button.
Item {
    id: head
    required property BoardTableMetrics metrics
    // A BoardTableEntry, as a copy: a property of the record's type hands out a reference
    // into this item, which follows later changes and reads nothing once the item is gone,
    // while the flows started from here keep the value.
    required property var entry
    readonly property color tint: metrics.groupColor(entry.group, entry.implicitGroup)
    signal toggled()
    signal menuRequested(Item button)
    objectName: "groupHeader-" + entry.group.id
    height: (entry.first ? 0 : 24) + 40
    Item {
        id: line
        objectName: "groupToggle"
        x: head.metrics.margin
        y: parent.height - height
        width: head.metrics.cardWidth
        height: 40
        TaskCellButton {
            objectName: "groupToggleButton"
            anchors.fill: parent
            Accessible.name: head.entry.group.name
            onClicked: head.toggled()
        }
        Row {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - (menuButton.visible ? menuButton.width : 0)
            spacing: 8
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: head.entry.collapsed ? "chevron_right" : "expand_more"
                size: 20
                color: head.tint
            }
            StyledText {
                objectName: "groupName"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width - 28 - countText.implicitWidth - 8)
                textStyle: AppTypography.adjust(AppTypography.rowTitle, { weight: 700, color: head.tint })
                elide: Text.ElideRight
                maximumLineCount: 1
                text: head.entry.group.name
            }
            StyledText {
                id: countText
                objectName: "groupCount"
                anchors.verticalCenter: parent.verticalCenter
                textStyle: AppTypography.meta
                text: I18n.l.tasksGroupCount(head.entry.count)
            }
        }
        SovraIconButton {
            id: menuButton
            objectName: "groupMenuButton"
            visible: head.entry.manage
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            iconName: "more_vert"
            iconColor: AppColors.textMuted
            tooltip: I18n.l.boardGroup
            onClicked: head.menuRequested(menuButton)
        }
    }
}
