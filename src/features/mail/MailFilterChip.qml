import QtQuick
import Sovra

// The active filter of a mail list as a chip over the rows: its name and a clear button
// that goes back to every message. 48 high while shown, nothing while hidden.
Item {
    id: box
    /// The filter's name in the interface language.
    property string label
    signal cleared()

    height: visible ? 48 : 0

    Rectangle {
        objectName: "filterChip"
        x: 16
        y: 8
        height: 32
        width: chipLabel.implicitWidth + 12 + 6 + 18 + 8
        radius: Theme.chipRadius
        color: Theme.chipSelected
        border.width: 1
        border.color: Theme.chipSide
        StyledText {
            id: chipLabel
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            textStyle: AppTypography.chipSelectedLabel
            text: box.label
        }
        Item {
            objectName: "filterChipClear"
            x: chipLabel.x + chipLabel.implicitWidth + 2
            width: 30
            height: parent.height
            Accessible.role: Accessible.Button
            Accessible.name: I18n.l.mailAllMessages
            Accessible.onPressAction: box.cleared()
            activeFocusOnTab: true
            Keys.onSpacePressed: box.cleared()
            Keys.onReturnPressed: box.cleared()
            Keys.onEnterPressed: box.cleared()
            Rectangle {
                visible: parent.activeFocus
                anchors.centerIn: parent
                width: 26
                height: 26
                radius: 13
                color: "transparent"
                border.width: Theme.focusRingWidth
                border.color: Theme.focusRing
            }
            AppIcon {
                anchors.centerIn: parent
                name: "cancel_rounded"
                size: 18
                color: AppColors.accent
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: box.cleared()
            }
        }
    }
}
