import QtQuick
import QtQuick.Templates as T
import Sovra

// The round button that starts a new item: 58 across, the call-to-action gradient,
// elevation 4 (shadow at 50 %), the icon at 24 in #0A1616, the tooltip on hover.
T.Button {
    id: control
    property string tooltip: ""
    property string iconName: "edit"

    implicitWidth: 58
    implicitHeight: 58
    hoverEnabled: true
    Accessible.name: tooltip

    contentItem: Item {
        AppIcon {
            anchors.centerIn: parent
            name: control.iconName
            size: 24
            color: "#0A1616"
        }
    }
    background: Item {
        SoftShadow {
            radius: width / 2
            elevation: 4
            color: AppColors.withOpacity(AppColors.shadow, 50)
        }
        CtaSurface {
            anchors.fill: parent
            radius: width / 2
            Ink {
                radius: parent.radius
                hovered: control.hovered
                focused: control.visualFocus
                ringGap: 2
                pressed: control.down
            }
        }
    }
    SovraToolTip {
        visible: control.tooltip !== "" && control.hovered
        text: control.tooltip
    }
}
