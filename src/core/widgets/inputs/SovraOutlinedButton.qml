import QtQuick
import QtQuick.Templates as T
import Sovra

// The outlined button of the toolkit theme: `text` label, 1 px borderStrong side,
// radius 8, at least 46 high; takes the full width its parent gives it.
T.Button {
    id: control
    Accessible.name: control.text
    property string iconName: ""
    property real iconSize: 20
    property color labelColor: Theme.outlinedForeground
    property color sideColor: Theme.outlinedSide

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(Theme.outlinedMinHeight, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 20
    rightPadding: 20
    topPadding: 8
    bottomPadding: 8
    hoverEnabled: true
    font: AppTypography.buttonLabel.font

    readonly property color foreground: enabled ? labelColor : Theme.disabledForeground

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        Row {
            id: row
            anchors.centerIn: parent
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
    }
    background: Rectangle {
        radius: Theme.outlinedRadius
        color: "transparent"
        border.width: 1
        border.color: control.sideColor
        Ink {
            anchors.margins: 1
            radius: parent.radius - 1
            enabled: control.enabled
            hovered: control.hovered
            focused: control.visualFocus
            pressed: control.down
        }
    }
}
