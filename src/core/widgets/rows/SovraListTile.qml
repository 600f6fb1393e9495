import QtQuick
import QtQuick.Templates as T
import Sovra

// The list tile of the toolkit theme: square, textSecondary icon, rowTitle title,
// rowSubtitle subtitle, 16 left and right, title gap 12, at least 12 above and below.
T.ItemDelegate {
    id: control
    property string iconName: ""
    property string subtitle: ""
    property Item trailing: null

    implicitWidth: 320
    implicitHeight: Math.max(48, column.implicitHeight + topPadding + bottomPadding)
    leftPadding: Theme.listTilePadding
    rightPadding: Theme.listTilePadding
    topPadding: Theme.listTileVerticalPadding
    bottomPadding: Theme.listTileVerticalPadding
    hoverEnabled: true

    contentItem: Item {
        AppIcon {
            id: icon
            visible: control.iconName !== ""
            name: control.iconName
            size: 24
            color: Theme.listTileIcon
            anchors.verticalCenter: parent.verticalCenter
        }
        Column {
            id: column
            x: icon.visible ? icon.width + Theme.listTileTitleGap : 0
            width: parent.width - x - (control.trailing ? control.trailing.width + 8 : 0)
            anchors.verticalCenter: parent.verticalCenter
            StyledText {
                width: parent.width
                textStyle: AppTypography.listTileTitle
                text: control.text
                elide: Text.ElideRight
            }
            StyledText {
                visible: control.subtitle !== ""
                width: parent.width
                textStyle: AppTypography.listTileSubtitle
                text: control.subtitle
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
    }
    background: Rectangle {
        color: "transparent"
        Ink {
            enabled: control.enabled
            hovered: control.hovered
            focused: control.visualFocus
            pressed: control.down
        }
    }
    onTrailingChanged: if (trailing) {
        trailing.parent = control
        trailing.anchors.right = control.right
        trailing.anchors.rightMargin = control.rightPadding
        trailing.anchors.verticalCenter = control.verticalCenter
    }
}
