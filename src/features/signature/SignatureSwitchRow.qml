import QtQuick
import QtQuick.Templates as T
import Sovra

// A setting of the signature's design: its title and hint, and a switch at the end.
Item {
    id: switchRow
    property string title: ""
    property string hint: ""
    property bool on: false
    signal toggled(bool value)
    width: parent ? parent.width : 0
    implicitHeight: Math.max(toggle.implicitHeight, texts.implicitHeight) + 8
    Column {
        id: texts
        anchors.left: parent.left
        anchors.right: toggle.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        StyledText {
            width: parent.width
            text: switchRow.title
            textStyle: AppTypography.rowTitle
            wrapMode: Text.Wrap
            opacity: switchRow.enabled ? 1 : 0.6
        }
        StyledText {
            width: parent.width
            visible: switchRow.hint !== ""
            text: switchRow.hint
            textStyle: AppTypography.meta
            wrapMode: Text.Wrap
        }
    }
    T.Switch {
        id: toggle
        objectName: switchRow.objectName + "Toggle"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        checked: switchRow.on
        implicitWidth: 52
        implicitHeight: 32
        onToggled: switchRow.toggled(checked)
        indicator: Rectangle {
            width: 52
            height: 32
            radius: 16
            color: toggle.checked ? Theme.switchTrackOn : Theme.switchTrackOff
            border.width: 2
            border.color: toggle.checked ? Theme.switchOutlineOn : Theme.switchOutlineOff
            opacity: toggle.enabled ? 1 : 0.5
            Rectangle {
                readonly property real d: toggle.checked ? 24 : 16
                width: d
                height: d
                radius: d / 2
                x: toggle.checked ? parent.width - d - 4 : 8
                anchors.verticalCenter: parent.verticalCenter
                color: toggle.checked ? "#FFFFFF" : AppColors.textMuted
            }
            // The keyboard's focus ring around the track.
            Rectangle {
                anchors.fill: parent
                anchors.margins: -4
                radius: height / 2
                color: "transparent"
                visible: toggle.visualFocus
                border.width: Theme.focusRingWidth
                border.color: Theme.focusRing
            }
        }
        Accessible.name: switchRow.title
        Accessible.description: switchRow.hint
    }
}
