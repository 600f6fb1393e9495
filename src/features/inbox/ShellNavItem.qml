import QtQuick
import Sovra

// One destination of the shell's bottom bar: like NavBarItem, with a view of its own in
// place of the icon when `iconView` is given (the chat icon with its dot, the avatar).
Item {
    id: item
    property string icon: ""
    property string selectedIcon: icon
    property Component iconView: null
    property string label: ""
    property bool selected: false
    signal tap()

    activeFocusOnTab: true
    Keys.onReturnPressed: (event) => { if (!event.isAutoRepeat) item.tap() }
    Keys.onEnterPressed: (event) => { if (!event.isAutoRepeat) item.tap() }
    Keys.onSpacePressed: (event) => { if (!event.isAutoRepeat) item.tap() }

    implicitWidth: 80
    implicitHeight: Theme.bottomBarHeight
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.selectable: true
    Accessible.selected: selected
    Accessible.onPressAction: item.tap()

    Ink {
        hovered: mouse.containsMouse
        focused: item.activeFocus
        pressed: mouse.pressed
    }
    Column {
        anchors.centerIn: parent
        width: parent.width - 8
        spacing: 2
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Theme.bottomBarIconSize
            height: Theme.bottomBarIconSize
            AppIcon {
                visible: item.iconView === null
                anchors.centerIn: parent
                name: item.selected ? item.selectedIcon : item.icon
                size: Theme.bottomBarIconSize
                color: item.selected ? Theme.bottomBarSelected : Theme.bottomBarUnselected
            }
            Loader {
                anchors.centerIn: parent
                active: item.iconView !== null
                sourceComponent: item.iconView
            }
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
