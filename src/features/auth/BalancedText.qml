import QtQuick
import Sovra
import Sovra.Auth

// A centred text laid out at the narrowest width at which it needs no more lines than
// at W = min(available width, maxWidth), so that its lines come out of even length.
Item {
    id: balanced
    property string text: ""
    property real maxWidth: 330
    property textStyle textStyle: AppTypography.body
    property color color: textStyle.color !== undefined ? textStyle.color : AppColors.text

    readonly property real boxWidth: ViewLogic.balancedWidth(text, label.font, width, maxWidth)

    implicitWidth: maxWidth
    implicitHeight: label.implicitHeight

    StyledText {
        id: label
        anchors.horizontalCenter: parent.horizontalCenter
        width: balanced.boxWidth
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        textStyle: balanced.textStyle
        color: balanced.color
        text: balanced.text
    }
}
