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
    Keys.onSpacePressed: if (pill.enabled) pill.tap()
    Keys.onReturnPressed: if (pill.enabled) pill.tap()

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
    MouseArea {
        anchors.fill: parent
        enabled: pill.enabled
        cursorShape: Qt.PointingHandCursor
        onClicked: pill.tap()
    }
}
