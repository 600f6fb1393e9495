import QtQuick
import QtQuick.Templates as T
import Sovra

// The chip of the toolkit theme: transparent with a 1 px border side, radius 6,
// padding 12 by 6; selected: accentSoft with an accent label of weight 600.
T.Button {
    id: control
    Accessible.name: control.text
    property bool selected: checked
    property string iconName: ""

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(32, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 12
    rightPadding: 12
    topPadding: 6
    bottomPadding: 6
    hoverEnabled: true

    contentItem: Row {
        spacing: 6
        AppIcon {
            visible: control.iconName !== ""
            name: control.iconName
            size: 16
            color: label.color
            anchors.verticalCenter: parent.verticalCenter
        }
        StyledText {
            id: label
            textStyle: control.selected ? AppTypography.chipSelectedLabel : AppTypography.chipLabel
            color: control.enabled ? textStyle.color : AppColors.textMuted
            text: control.text
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    background: Rectangle {
        radius: Theme.chipRadius
        color: !control.enabled ? Theme.chipDisabled : control.selected ? Theme.chipSelected : "transparent"
        border.width: 1
        border.color: Theme.chipSide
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
