import QtQuick
import QtQuick.Templates as T
import Sovra

// The switch of the toolkit theme: track accent when on, surfaceSunken with a
// borderStrong outline when off; thumb white when on, textMuted when off.
T.Switch {
    id: control
    implicitWidth: implicitIndicatorWidth + leftPadding + rightPadding
                   + (text !== "" ? implicitContentWidth + spacing : 0)
    implicitHeight: Math.max(implicitIndicatorHeight, implicitContentHeight) + topPadding + bottomPadding
    padding: 4
    spacing: 12
    hoverEnabled: true

    indicator: Rectangle {
        implicitWidth: 52
        implicitHeight: 32
        x: control.text !== "" && control.mirrored ? control.width - width - control.rightPadding : control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: height / 2
        color: (control.checked ? Theme.switchTrackOn : Theme.switchTrackOff)
        border.width: 2
        border.color: (control.checked ? Theme.switchOutlineOn : Theme.switchOutlineOff)
        opacity: control.enabled ? 1 : 0.5

        Rectangle {
            readonly property real d: control.checked || control.down ? 24 : 16
            width: d
            height: d
            radius: d / 2
            y: (parent.height - d) / 2
            x: control.checked ? parent.width - d - 4 : 8 - (d - 16) / 2
            color: (control.checked ? Theme.switchThumbOn : Theme.switchThumbOff)
            Behavior on x { NumberAnimation { duration: (Theme.animate ? 120 : 0) } }
            Rectangle {
                anchors.centerIn: parent
                width: 40
                height: 40
                radius: 20
                z: -1
                color: control.down || control.visualFocus ? AppColors.pressed : control.hovered ? AppColors.hover : "transparent"
            }
        }
    }
    contentItem: StyledText {
        leftPadding: control.indicator.width + control.spacing
        textStyle: AppTypography.rowTitle
        text: control.text
        verticalAlignment: Text.AlignVCenter
    }
}
