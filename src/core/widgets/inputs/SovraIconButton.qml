import QtQuick
import QtQuick.Templates as T
import Sovra

// The icon button of the toolkit theme: textSecondary icon at 22 in a 44 by 44 box,
// radius 6; `tooltip` shows on hover. The tooltip is made when the pointer first comes onto
// the button: lists and headers have many of these, and most are never pointed at.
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
    property bool _pointed: false
    onHoveredChanged: {
        if (hovered)
            _pointed = true
    }
    Loader {
        anchors.fill: parent
        active: control._pointed
        sourceComponent: Item {
            SovraToolTip {
                visible: control.tooltip !== "" && control.hovered
                text: control.tooltip
            }
        }
    }
}
