import QtQuick
import Sovra

// A small call to action: a pill with corners of 20 filled with the call-to-action
// gradient, 16 by 8 inside, its label at 13.5 bold in the on-gradient colour. Disabled, it
// fades and ignores taps.
Item {
    id: pill
    property string label: ""
    signal tap()

    implicitWidth: labelText.implicitWidth + 32
    implicitHeight: labelText.implicitHeight + 16
    opacity: enabled ? 1 : 0.5
    activeFocusOnTab: enabled
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: if (pill.enabled) pill.tap()
    Keys.onSpacePressed: (event) => { if (pill.enabled && !event.isAutoRepeat) pill.tap() }
    Keys.onReturnPressed: (event) => { if (pill.enabled && !event.isAutoRepeat) pill.tap() }
    Keys.onEnterPressed: (event) => { if (pill.enabled && !event.isAutoRepeat) pill.tap() }

    CtaSurface {
        anchors.fill: parent
        radius: 20
    }
    StyledText {
        id: labelText
        anchors.centerIn: parent
        text: pill.label
        textStyle: AppTypography.adjust(AppTypography.buttonLabel, { size: 13.5, weight: 700 })
        color: AppColors.onCta
    }
    // The keyboard's focus ring (only the Tab key gives this item the focus).
    Rectangle {
        anchors.fill: parent
        anchors.margins: -3
        radius: 23
        color: "transparent"
        visible: pill.activeFocus
        border.width: Theme.focusRingWidth
        border.color: Theme.focusRing
    }
    MouseArea {
        anchors.fill: parent
        enabled: pill.enabled
        cursorShape: Qt.PointingHandCursor
        onClicked: pill.tap()
    }
}
