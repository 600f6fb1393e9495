import QtQuick
import QtQuick.Templates as T
import Sovra

// A tappable cell of a task's row or property list: the pointer taps it, and it takes the
// focus by Tab and is pressed with the space bar, Return or Enter like any button. It draws
// nothing but the focus ring (inside its box, with `ringRadius`); `containsMouse` is the
// pointer's hover, for the cell's own hover tint.
T.AbstractButton {
    id: cell
    readonly property bool containsMouse: hovered
    property real ringRadius: 0

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button

    HoverHandler {
        enabled: cell.hoverEnabled
        cursorShape: Qt.PointingHandCursor
    }
    Rectangle {
        z: 1
        anchors.fill: parent
        visible: cell.visualFocus
        radius: cell.ringRadius
        color: "transparent"
        border.width: Theme.focusRingWidth
        border.color: Theme.focusRing
    }
}
