import QtQuick
import Sovra

// One destination of the bottom navigation bar (narrow layouts): the icon (26 px),
// `selectedIcon` when selected, and the label on one centred line with an ellipsis;
// accent when selected, else textMuted. Handler: onTap.
Item {
    id: item
    property string icon: ""
    property string selectedIcon: icon
    property string label: ""
    property bool selected: false
    signal tap()

    implicitWidth: 80
    implicitHeight: Theme.bottomBarHeight
    Accessible.role: Accessible.PageTab
    Accessible.name: label

    Ink {
        hovered: mouse.containsMouse
        pressed: mouse.pressed
    }
    Column {
        anchors.centerIn: parent
        width: parent.width - 8
        spacing: 2
        AppIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: item.selected ? item.selectedIcon : item.icon
            size: Theme.bottomBarIconSize
            color: (item.selected ? Theme.bottomBarSelected : Theme.bottomBarUnselected)
        }
        StyledText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textStyle: AppTypography.bottomBarLabel(item.selected)
            text: item.label
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: item.tap()
    }
}
