import QtQuick
import Sovra

// One destination of the bottom navigation bar (narrow layouts): the icon (26 px),
// `selectedIcon` when selected, and the label on one centred line with an ellipsis;
// accent when selected, else textMuted. Handler: onTap. A tab stop that Space, Enter and
// Return tap.
Item {
    id: item
    property string icon: ""
    property string selectedIcon: icon
    property string label: ""
    property bool selected: false
    signal tap()

    // Keyboard: Space presses and taps on release, Enter and Return tap at once. The focus
    // highlight goes away once the pointer presses the focused item, as on the buttons.
    property bool _keyDown: false
    property bool _pointerFocus: false
    readonly property bool _keyFocus: activeFocus && !_pointerFocus
    onActiveFocusChanged: { item._keyDown = false; item._pointerFocus = false }
    activeFocusOnTab: true
    Keys.onSpacePressed: (event) => {
        if (!event.isAutoRepeat) {
            item._pointerFocus = false
            item._keyDown = true
        }
    }
    Keys.onReleased: (event) => {
        if (event.key !== Qt.Key_Space || event.isAutoRepeat || !item._keyDown) {
            event.accepted = false
            return
        }
        item._keyDown = false
        item.tap()
    }
    Keys.onReturnPressed: (event) => { if (!event.isAutoRepeat) item.tap() }
    Keys.onEnterPressed: (event) => { if (!event.isAutoRepeat) item.tap() }

    implicitWidth: 80
    implicitHeight: Theme.bottomBarHeight
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.selectable: true
    Accessible.selected: selected
    Accessible.focusable: true
    Accessible.focused: activeFocus
    Accessible.onPressAction: item.tap()

    Ink {
        hovered: mouse.containsMouse
        focused: item._keyFocus
        pressed: mouse.pressed || item._keyDown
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
        onPressed: item._pointerFocus = true
        onClicked: item.tap()
    }
}
