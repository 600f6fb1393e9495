import QtQuick
import Sovra

// The hover, focus and pressed overlay of a tappable control (fills its parent): the
// pressed colour while pressed and as the highlight of keyboard focus, the hover colour
// while hovered.
Rectangle {
    property bool hovered: false
    property bool pressed: false
    property bool focused: false
    property bool enabled: true

    anchors.fill: parent
    color: !enabled ? "transparent" : pressed || focused ? AppColors.pressed : hovered ? AppColors.hover : "transparent"
}
