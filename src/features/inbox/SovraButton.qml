import QtQuick
import QtQuick.Templates as T
import Sovra

// The filled button of the toolkit theme: accent fill, onAccent label, radius 8,
// at least 64 by 48; disabled: surfaceRaised (dark) / surfaceSunken (light) with textMuted.
T.Button {
    id: control
    property string iconName: ""
    property real iconSize: 20
    property color fillColor: Theme.filledBackground
    property color labelColor: Theme.filledForeground

    implicitWidth: Math.max(Theme.filledMinWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(Theme.filledMinHeight, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 24
    rightPadding: 24
    topPadding: 8
    bottomPadding: 8
    hoverEnabled: true
    font: AppTypography.buttonLabel.font

    readonly property color foreground: enabled ? labelColor : Theme.filledDisabledForeground

    contentItem: Row {
        spacing: 8
        AppIcon {
            visible: control.iconName !== ""
            name: control.iconName
            size: control.iconSize
            color: control.foreground
            anchors.verticalCenter: parent.verticalCenter
        }
        StyledText {
            textStyle: AppTypography.buttonLabel
            text: control.text
            color: control.foreground
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    background: Rectangle {
        radius: Theme.filledRadius
        color: control.enabled ? control.fillColor : Theme.filledDisabledBackground
        clip: true
        Ink {
            radius: parent.radius
            enabled: control.enabled
            hovered: control.hovered
            focused: control.visualFocus
            pressed: control.down
        }
    }
}
