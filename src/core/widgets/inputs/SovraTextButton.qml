import QtQuick
import QtQuick.Templates as T
import Sovra

// The text button of the toolkit theme: accent label, at least 44 by 44, radius 6.
T.Button {
    id: control
    Accessible.name: control.text
    property color labelColor: Theme.textButtonForeground

    implicitWidth: Math.max(Theme.textButtonMinSize, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(Theme.textButtonMinSize, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 12
    rightPadding: 12
    hoverEnabled: true
    font: AppTypography.buttonLabel.font

    contentItem: StyledText {
        textStyle: AppTypography.buttonLabel
        text: control.text
        color: control.enabled ? control.labelColor : Theme.disabledForeground
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: Theme.textButtonRadius
        color: "transparent"
        Ink {
            radius: parent.radius
            enabled: control.enabled
            hovered: control.hovered
            focused: control.visualFocus
            pressed: control.down
        }
    }
}
