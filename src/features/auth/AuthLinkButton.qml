import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Auth

// A link-like text button of the sign-in card, in the palette's accent colour.
T.AbstractButton {
    id: control
    required property AuthPalette scheme
    property string label: ""

    implicitWidth: labelText.implicitWidth + 8
    implicitHeight: Math.max(32, labelText.implicitHeight + 8)
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: label

    background: Rectangle {
        radius: 6
        color: control.down ? Qt.rgba(control.scheme.accent.r, control.scheme.accent.g, control.scheme.accent.b, 0.14)
             : control.hovered ? Qt.rgba(control.scheme.accent.r, control.scheme.accent.g, control.scheme.accent.b, 0.08)
             : "transparent"
        border.width: control.visualFocus ? 1.5 : 0
        border.color: control.scheme.accent
    }
    contentItem: Item {
        StyledText {
            id: labelText
            anchors.centerIn: parent
            textStyle: AppTypography.make(14.5, 700, null, 1.3)
            color: control.scheme.accent
            text: control.label
        }
    }
}
