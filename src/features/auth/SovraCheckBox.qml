import QtQuick
import QtQuick.Templates as T
import Sovra

// The check box: an 18 px square, accent filled with a check when checked.
T.CheckBox {
    id: control
    implicitWidth: implicitIndicatorWidth + leftPadding + rightPadding
                   + (text !== "" ? implicitContentWidth + spacing : 0)
    implicitHeight: Math.max(implicitIndicatorHeight, implicitContentHeight) + topPadding + bottomPadding
    padding: 11
    spacing: 8
    hoverEnabled: true

    indicator: Rectangle {
        implicitWidth: 18
        implicitHeight: 18
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: 2
        color: control.checkState !== Qt.Unchecked ? (control.enabled ? AppColors.accent : AppColors.textMuted) : "transparent"
        border.width: control.checkState !== Qt.Unchecked ? 0 : 2
        border.color: control.enabled ? AppColors.textSecondary : AppColors.textMuted
        AppIcon {
            anchors.centerIn: parent
            name: control.checkState === Qt.PartiallyChecked ? "remove" : "check"
            size: 16
            color: AppColors.onAccent
            visible: control.checkState !== Qt.Unchecked
        }
        Rectangle {
            anchors.centerIn: parent
            width: 40
            height: 40
            radius: 20
            z: -1
            color: control.down || control.visualFocus ? AppColors.pressed : control.hovered ? AppColors.hover : "transparent"
        }
    }
    contentItem: StyledText {
        leftPadding: control.indicator.width + control.spacing
        textStyle: AppTypography.rowTitle
        text: control.text
        verticalAlignment: Text.AlignVCenter
    }
}
