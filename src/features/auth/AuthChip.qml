import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Auth

// A rounded chip of the sign-in top bar: a hairline border around an icon and an
// optional short label, with a tooltip.
T.AbstractButton {
    id: control
    required property AuthPalette scheme
    property string iconName: ""
    property string label: ""
    property string tooltip: ""

    implicitHeight: 38
    implicitWidth: row.implicitWidth + 24
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: tooltip + (label !== "" ? " " + label : "")

    background: Rectangle {
        radius: height / 2
        color: control.down ? Qt.rgba(control.scheme.text.r, control.scheme.text.g, control.scheme.text.b, 0.10)
             : control.hovered ? Qt.rgba(control.scheme.text.r, control.scheme.text.g, control.scheme.text.b, 0.05)
             : "transparent"
        border.width: control.visualFocus ? 1.5 : 1
        border.color: control.visualFocus ? control.scheme.accent : control.scheme.hairline
    }
    contentItem: Item {
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 6
            AppIcon {
                name: control.iconName
                size: 18
                color: control.scheme.textSecondary
                anchors.verticalCenter: parent.verticalCenter
            }
            StyledText {
                visible: control.label !== ""
                anchors.verticalCenter: parent.verticalCenter
                textStyle: AppTypography.make(13, 600, 0.4, 0)
                color: control.scheme.textSecondary
                text: control.label
            }
        }
    }
    SovraToolTip {
        visible: control.tooltip !== "" && control.hovered
        text: control.tooltip
    }
}
