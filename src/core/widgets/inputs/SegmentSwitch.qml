import QtQuick
import Sovra

// A segmented choice: a surfaceSunken track (radius 12, 3 inside), options sharing the
// width; the selected one a surfaceRaised block (radius 8), fill changes over 120 ms.
// Labels 14.5 px (600 text / 500 textMuted); with `sublabelOf` a second line at 12.5 px
// (accent / textMuted) the options are 52 high, else 40. Labels shrink to fit, never grow.
// Every option is a tab stop that Space, Enter and Return pick.
Item {
    id: control
    // The choices may be texts, numbers or enum values: no one QML type holds them.
    property var values: []
    // One of `values`, of whatever type they have.
    property var selected
    // A function: QML has no function type for a property.
    property var labelOf: function (v) { return String(v) }
    // A function, or null for one line: QML has no function type for a property.
    property var sublabelOf: null
    signal changed(var value)

    readonly property bool twoLines: typeof sublabelOf === "function"
    // The options are 52 high with a second line, else 40; the track adds its 3 inside.
    implicitHeight: (twoLines ? 52 : 40) + 6
    implicitWidth: 320

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: AppColors.surfaceSunken
    }
    Row {
        id: row
        anchors.fill: parent
        anchors.margins: 3
        Repeater {
            model: control.values
            Item {
                id: option
                objectName: "segment"
                readonly property bool isSelected: modelData === control.selected
                width: control.values.length > 0 ? row.width / control.values.length : 0
                height: row.height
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
                    control.changed(modelData)
                }
                Keys.onReturnPressed: (event) => { if (!event.isAutoRepeat) control.changed(modelData) }
                Keys.onEnterPressed: (event) => { if (!event.isAutoRepeat) control.changed(modelData) }
                Accessible.role: Accessible.Button
                Accessible.name: mainLabel.text
                Accessible.description: control.twoLines ? subLabel.text : ""
                Accessible.checkable: true
                Accessible.checked: isSelected
                Accessible.selectable: true
                Accessible.selected: isSelected
                Accessible.focusable: true
                Accessible.focused: activeFocus
                Accessible.onPressAction: control.changed(modelData)

                Rectangle {
                    objectName: "segmentFill"
                    anchors.fill: parent
                    radius: 8
                    color: AppColors.surfaceRaised
                    // The fill fades in and out; a change of palette is not animated.
                    opacity: option.isSelected ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: (Theme.animate ? 120 : 0) } }
                }
                Item {
                    anchors.fill: parent
                    Ink {
                        radius: 8
                        hovered: tapArea.containsMouse
                        focused: option._keyFocus
                        pressed: tapArea.pressed || option._keyDown
                    }
                }
                Column {
                    anchors.centerIn: parent
                    width: parent.width - 8
                    StyledText {
                        id: mainLabel
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        textStyle: AppTypography.make(14.5, option.isSelected ? 600 : 500, null, 0,
                                                      option.isSelected ? AppColors.text : AppColors.textMuted)
                        text: control.labelOf(modelData)
                        fontSizeMode: Text.HorizontalFit
                        minimumPointSize: 6
                        elide: Text.ElideNone
                    }
                    StyledText {
                        id: subLabel
                        visible: control.twoLines
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        textStyle: AppTypography.make(12.5, 500, null, 0,
                                                      option.isSelected ? AppColors.accent : AppColors.textMuted)
                        text: control.twoLines ? control.sublabelOf(modelData) : ""
                        fontSizeMode: Text.HorizontalFit
                        minimumPointSize: 6
                    }
                }
                MouseArea {
                    id: tapArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onPressed: option._pointerFocus = true
                    onClicked: control.changed(modelData)
                }
            }
        }
    }
}
