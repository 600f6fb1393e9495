import QtQuick
import Sovra

// A strip of tabs that scrolls sideways: 42 high, 12 at each end, a 0.5 hairline in
// border along the bottom; the selected tab has a 2 px accent underline and a label of
// weight 600 in text, the others weight 500 in textMuted. A tap on any tab emits
// changed(value); the strip shows whatever `selected` the caller passes next. Every tab
// is a tab stop that Space, Enter and Return tap; a focused tab is scrolled into view.
Item {
    id: control
    // The choices may be texts, numbers or enum values: no one QML type holds them.
    property var values: []
    // One of `values`, of whatever type they have.
    property var selected
    // A function: QML has no function type for a property.
    property var labelOf: function (v) { return String(v) }
    signal changed(var value)

    implicitHeight: 42
    implicitWidth: 420

    // Scrolls the strip just enough to show the whole tab (given in the strip's row).
    function _reveal(tab) {
        var left = tabs.x + tab.x
        var right = left + tab.width
        if (left < flick.contentX)
            flick.contentX = Math.max(0, left - 12)
        else if (right > flick.contentX + flick.width)
            flick.contentX = Math.min(flick.contentWidth - flick.width, right + 12 - flick.width)
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 0.5
        color: AppColors.border
    }
    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: tabs.width + 24
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Row {
            id: tabs
            x: 12
            height: parent.height
            Repeater {
                model: control.values
                Item {
                    id: tab
                    readonly property bool isSelected: modelData === control.selected
                    width: label.implicitWidth + 16
                    height: tabs.height
                    // Keyboard: Space presses and taps on release, Enter and Return tap at once. The focus
                    // highlight goes away once the pointer presses the focused item, as on the buttons.
                    property bool _keyDown: false
                    property bool _pointerFocus: false
                    readonly property bool _keyFocus: activeFocus && !_pointerFocus
                    activeFocusOnTab: true
                    Keys.onSpacePressed: (event) => {
                        if (!event.isAutoRepeat) {
                            tab._pointerFocus = false
                            tab._keyDown = true
                        }
                    }
                    Keys.onReleased: (event) => {
                        if (event.key !== Qt.Key_Space || event.isAutoRepeat || !tab._keyDown) {
                            event.accepted = false
                            return
                        }
                        tab._keyDown = false
                        control.changed(modelData)
                    }
                    Keys.onReturnPressed: (event) => { if (!event.isAutoRepeat) control.changed(modelData) }
                    Keys.onEnterPressed: (event) => { if (!event.isAutoRepeat) control.changed(modelData) }
                    onActiveFocusChanged: {
                        tab._keyDown = false
                        tab._pointerFocus = false
                        if (activeFocus)
                            control._reveal(tab)
                    }
                    Accessible.role: Accessible.Button
                    Accessible.name: label.text
                    Accessible.selectable: true
                    Accessible.selected: isSelected
                    Accessible.focusable: true
                    Accessible.focused: activeFocus
                    Accessible.onPressAction: control.changed(modelData)
                    Ink {
                        hovered: tapArea.containsMouse
                        focused: tab._keyFocus
                        pressed: tapArea.pressed || tab._keyDown
                    }
                    StyledText {
                        id: label
                        anchors.centerIn: parent
                        textStyle: AppTypography.make(14, tab.isSelected ? 600 : 500, null, 1.2,
                                                      tab.isSelected ? AppColors.text : AppColors.textMuted)
                        text: control.labelOf(modelData)
                    }
                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 2
                        color: tab.isSelected ? AppColors.accent : "transparent"
                    }
                    MouseArea {
                        id: tapArea
                        anchors.fill: parent
                        hoverEnabled: true
                        onPressed: tab._pointerFocus = true
                        onClicked: control.changed(modelData)
                    }
                }
            }
        }
    }
}
