import QtQuick
import QtQuick.Templates as T
import Sovra

// One item of a SovraMenu: optional icon, the text in rowTitle, a check mark when checked.
T.MenuItem {
    id: control
    property string iconName: ""
    property bool destructive: false

    implicitWidth: Math.max(160, contentItem.implicitWidth + leftPadding + rightPadding)
    implicitHeight: 44
    leftPadding: 14
    rightPadding: 14
    hoverEnabled: true

    readonly property color foreground: !enabled ? AppColors.textMuted : destructive ? AppColors.danger : AppColors.text

    contentItem: Row {
        spacing: 12
        AppIcon {
            visible: control.iconName !== ""
            name: control.iconName
            size: 20
            color: control.destructive ? AppColors.danger : AppColors.textSecondary
            anchors.verticalCenter: parent.verticalCenter
        }
        StyledText {
            textStyle: AppTypography.menuItem
            text: control.text
            color: control.foreground
            anchors.verticalCenter: parent.verticalCenter
        }
        AppIcon {
            visible: control.checkable && control.checked
            name: "check"
            size: 18
            color: AppColors.accent
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    background: Rectangle {
        radius: 8
        color: "transparent"
        Ink {
            radius: parent.radius
            enabled: control.enabled
            hovered: control.hovered || control.highlighted
            pressed: control.down
        }
    }
}
