import QtQuick
import Sovra

// A choice pill: corners of 20, 16 by 8 inside; selected: soft accent fill, accent border
// and label; otherwise surface fill, border-coloured outline and text-coloured label.
Rectangle {
    id: chip
    property string label: ""
    property bool selected: false
    signal tap()

    implicitWidth: labelText.implicitWidth + 32
    implicitHeight: labelText.implicitHeight + 16
    radius: 20
    color: selected ? AppColors.accentSoft : AppColors.surface
    border.width: 1
    border.color: selected ? AppColors.accent : AppColors.border
    activeFocusOnTab: true
    Accessible.role: Accessible.RadioButton
    Accessible.name: label
    Accessible.checked: selected
    Keys.onSpacePressed: chip.tap()
    Keys.onReturnPressed: chip.tap()

    StyledText {
        id: labelText
        anchors.centerIn: parent
        text: chip.label
        textStyle: AppTypography.adjust(AppTypography.rowSubtitle, { weight: 600 })
        color: chip.selected ? AppColors.accent : AppColors.text
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: chip.tap()
    }
}
