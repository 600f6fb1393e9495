import QtQuick
import Sovra

// One tile of a row of choices in a bottom sheet: 84 wide, a circle 60 across in
// accentSoft (destructive: danger at 12 %) with the icon at 26 in accent (danger),
// 8 of space and the label in meta (text / danger), centred, at most two lines.
Item {
    id: option
    property string icon: ""
    property string label: ""
    property bool destructive: false
    signal tap()

    implicitWidth: 84
    implicitHeight: column.implicitHeight
    Accessible.role: Accessible.Button
    Accessible.name: label

    Column {
        id: column
        width: parent.width
        spacing: 8
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 60
            height: 60
            radius: 30
            color: option.destructive ? AppColors.withOpacity(AppColors.danger, 12) : AppColors.accentSoft
            AppIcon {
                anchors.centerIn: parent
                name: option.icon
                size: 26
                color: option.destructive ? AppColors.danger : AppColors.accent
            }
        }
        StyledText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textStyle: AppTypography.meta
            color: option.destructive ? AppColors.danger : AppColors.text
            text: option.label
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }
    Ink {
        radius: 40
        hovered: mouse.containsMouse
        pressed: mouse.pressed
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: option.tap()
    }
}
