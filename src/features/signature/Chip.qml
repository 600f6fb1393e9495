import QtQuick
import Sovra
import "ChoiceKeys.js" as ChoiceKeys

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
    Accessible.onPressAction: chip.tap()
    Keys.onSpacePressed: (event) => { if (!event.isAutoRepeat) chip.tap() }
    Keys.onReturnPressed: (event) => { if (!event.isAutoRepeat) chip.tap() }
    Keys.onEnterPressed: (event) => { if (!event.isAutoRepeat) chip.tap() }
    Keys.onPressed: (event) => ChoiceKeys.handle(chip, event)

    StyledText {
        id: labelText
        anchors.centerIn: parent
        text: chip.label
        textStyle: AppTypography.adjust(AppTypography.rowSubtitle, { weight: 600 })
        color: chip.selected ? AppColors.accent : AppColors.text
    }
    // The keyboard's focus ring (only the Tab key gives this item the focus).
    Rectangle {
        anchors.fill: parent
        anchors.margins: -3
        radius: chip.radius + 3
        color: "transparent"
        visible: chip.activeFocus
        border.width: Theme.focusRingWidth
        border.color: Theme.focusRing
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: chip.tap()
    }
}
