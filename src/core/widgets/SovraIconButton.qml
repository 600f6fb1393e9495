import QtQuick
import QtQuick.Templates as T
import Sovra

// The icon button of the toolkit theme: textSecondary icon at 22 in a 44 by 44 box,
// radius 6; `tooltip` shows on hover.
T.Button {
    id: control
    property string iconName
    property real iconSize: Theme.iconButtonIconSize
    property color iconColor: Theme.iconButtonForeground
    property string tooltip: ""

    implicitWidth: Theme.iconButtonMinSize
    implicitHeight: Theme.iconButtonMinSize
    padding: 0
    hoverEnabled: true
    Accessible.name: tooltip

    contentItem: Item {
        AppIcon {
            anchors.centerIn: parent
            name: control.iconName
            size: control.iconSize
            color: control.enabled ? control.iconColor : Theme.disabledForeground
        }
    }
    background: Rectangle {
        radius: Theme.iconButtonRadius
        color: "transparent"
        Ink {
            radius: parent.radius
            enabled: control.enabled
            hovered: control.hovered
            focused: control.visualFocus
            pressed: control.down
        }
    }
    SovraToolTip {
        visible: control.tooltip !== "" && control.hovered
        text: control.tooltip
    }
}
