import QtQuick
import QtQuick.Templates as T
import Sovra

// The toolkit's icon button (as SovraIconButton: the icon at 22 in a 44 by 44 box, radius 6,
// the ink of hover, focus and press, `tooltip` shown on hover), with its tooltip made when
// the pointer first comes onto it: a board's group headers each have one, and most are
// never pointed at.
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
