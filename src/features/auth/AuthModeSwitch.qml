import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Auth

// The sign-in mode switch: two options of equal width on a track of the screen
// background (at alpha 102 of 255) with a hairline border. The selected option has the
// `segmentSelected` fill and its label in `text`, the other no fill and `textSecondary`;
// the change fades over 120 ms. Each option is a button with a selected state.
Item {
    id: control
    required property AuthPalette scheme
    /// [{ value, key, label }, ...]: the value picked, the key naming the option's object ("mode_" + key)
    // JS objects (key, value, label) given by the card.
    property var options: []
    /// The `value` of the selected option.
    property int selected: -1
    signal picked(int value)

    implicitWidth: 320
    implicitHeight: 46

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: Qt.rgba(control.scheme.background.r, control.scheme.background.g, control.scheme.background.b, 102 / 255)
        border.width: 1
        border.color: control.scheme.hairline
    }
    Row {
        id: row
        anchors.fill: parent
        anchors.margins: 4
        Repeater {
            model: control.options
            T.AbstractButton {
                id: option
                objectName: "mode_" + modelData.key
                readonly property bool isSelected: modelData.value === control.selected
                width: control.options.length > 0 ? row.width / control.options.length : 0
                height: row.height
                hoverEnabled: true
                focusPolicy: Qt.StrongFocus
                text: modelData.label
                Accessible.role: Accessible.Button
                Accessible.name: modelData.label
                Accessible.checkable: true
                Accessible.checked: isSelected
                Accessible.selectable: true
                Accessible.selected: isSelected
                onClicked: control.picked(modelData.value)

                background: Rectangle {
                    radius: 9
                    color: control.scheme.segmentSelected
                    opacity: option.isSelected ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: Theme.animate ? 120 : 0 } }
                    border.width: option.visualFocus ? 1.5 : 0
                    border.color: control.scheme.accent
                    Rectangle {
                        anchors.fill: parent
                        radius: parent.radius
                        color: control.scheme.text
                        opacity: option.isSelected ? 0 : option.down ? 0.08 : option.hovered ? 0.04 : 0
                        visible: !option.isSelected
                    }
                }
                // The focus ring must show on the unselected option too.
                Rectangle {
                    anchors.fill: parent
                    radius: 9
                    color: "transparent"
                    visible: option.visualFocus && !option.isSelected
                    border.width: 1.5
                    border.color: control.scheme.accent
                }
                contentItem: StyledText {
                    leftPadding: 8
                    rightPadding: 8
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    textStyle: AppTypography.make(14.5, option.isSelected ? 600 : 500, null, 0)
                    color: option.isSelected ? control.scheme.text : control.scheme.textSecondary
                    text: modelData.label
                }
            }
        }
    }
}
