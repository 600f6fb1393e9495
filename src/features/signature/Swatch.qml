import QtQuick
import Sovra
import "ChoiceKeys.js" as ChoiceKeys

// A colour theme's circle, 36 across; when selected, a ring of 2.5 in the text colour and
// a white check mark of 18.
Item {
    id: swatch
    property color swatchColor: "green"
    /// The colour's name for screen readers.
    property string name: ""
    property bool selected: false
    signal tap()

    implicitWidth: 36
    implicitHeight: 36
    activeFocusOnTab: true
    Accessible.role: Accessible.RadioButton
    Accessible.checked: selected
    Accessible.name: name
    Accessible.onPressAction: swatch.tap()
    Keys.onSpacePressed: (event) => { if (!event.isAutoRepeat) swatch.tap() }
    Keys.onReturnPressed: (event) => { if (!event.isAutoRepeat) swatch.tap() }
    Keys.onEnterPressed: (event) => { if (!event.isAutoRepeat) swatch.tap() }
    Keys.onPressed: (event) => ChoiceKeys.handle(swatch, event)

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: swatch.swatchColor
        border.width: 2.5
        border.color: swatch.selected ? AppColors.text : "transparent"
    }
    AppIcon {
        anchors.centerIn: parent
        visible: swatch.selected
        name: "check"
        size: 18
        color: "#FFFFFF"
    }
    // The keyboard's focus ring (only the Tab key gives this item the focus).
    Rectangle {
        anchors.fill: parent
        anchors.margins: -4
        radius: width / 2 + 4
        color: "transparent"
        visible: swatch.activeFocus
        border.width: Theme.focusRingWidth
        border.color: Theme.focusRing
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: swatch.tap()
    }
}
