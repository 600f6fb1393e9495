import QtQuick
import Sovra

// One tile of a row of choices in a bottom sheet: 84 wide, a circle 60 across in
// accentSoft (destructive: danger at 12 %) with the icon at 26 in accent (danger),
// 8 of space and the label in meta (text / danger), centred, at most two lines. A tab
// stop that Space, Enter and Return tap.
Item {
    id: option
    property string icon: ""
    property string label: ""
    property bool destructive: false
    signal tap()

    // Keyboard: Space presses and taps on release, Enter and Return tap at once. The focus
    // highlight goes away once the pointer presses the focused item, as on the buttons.
    property bool _keyDown: false
    property bool _pointerFocus: false
    readonly property bool _keyFocus: activeFocus && !_pointerFocus
    onActiveFocusChanged: { option._keyDown = false; option._pointerFocus = false }
    activeFocusOnTab: true
    Keys.onSpacePressed: (event) => {
        if (!event.isAutoRepeat) {
            option._pointerFocus = false
            option._keyDown = true
        }
    }
    Keys.onReleased: (event) => {
        if (event.key !== Qt.Key_Space || event.isAutoRepeat || !option._keyDown) {
            event.accepted = false
            return
        }
        option._keyDown = false
        option.tap()
    }
    Keys.onReturnPressed: (event) => { if (!event.isAutoRepeat) option.tap() }
    Keys.onEnterPressed: (event) => { if (!event.isAutoRepeat) option.tap() }

    implicitWidth: 84
    implicitHeight: column.implicitHeight
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.focusable: true
    Accessible.focused: activeFocus
    Accessible.onPressAction: option.tap()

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
        focused: option._keyFocus
        pressed: mouse.pressed || option._keyDown
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onPressed: option._pointerFocus = true
        onClicked: option.tap()
    }
}
