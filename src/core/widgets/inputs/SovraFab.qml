import QtQuick
import QtQuick.Templates as T
import Sovra

// The floating action button of the toolkit theme: 50 by 50, radius 12, accent fill,
// icon 21 in onAccent, elevation 2 (hover 3, pressed 4).
T.Button {
    id: control
    property string iconName: "add"
    property string tooltip: ""

    implicitWidth: Theme.fabSize
    implicitHeight: Theme.fabSize
    hoverEnabled: true
    Accessible.name: tooltip

    contentItem: Item {
        AppIcon {
            anchors.centerIn: parent
            name: control.iconName
            size: Theme.fabIconSize
            color: Theme.fabForeground
        }
    }
    background: Item {
        SoftShadow {
            radius: Theme.fabRadius
            elevation: control.down ? 4 : control.hovered ? 3 : 2
            color: AppColors.withOpacity(AppColors.shadow, 35)
        }
        Rectangle {
            anchors.fill: parent
            radius: Theme.fabRadius
            color: Theme.fabBackground
            Ink {
                radius: parent.radius
                hovered: control.hovered
                focused: control.visualFocus
                pressed: control.down
            }
        }
    }
    SovraToolTip {
        visible: control.tooltip !== "" && control.hovered
        text: control.tooltip
    }
}
