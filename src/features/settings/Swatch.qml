import QtQuick
import Sovra

// A colour theme's circle, 36 across; when selected, a ring of 2.5 in the text colour and
// a white check mark of 18.
Item {
    id: swatch
    property color swatchColor: "green"
    property bool selected: false
    signal tap()

    implicitWidth: 36
    implicitHeight: 36
    activeFocusOnTab: true
    Accessible.role: Accessible.RadioButton
    Accessible.checked: selected
    Keys.onSpacePressed: swatch.tap()
    Keys.onReturnPressed: swatch.tap()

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
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: swatch.tap()
    }
}
