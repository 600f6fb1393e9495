import QtQuick
import Sovra

// The hover, focus and pressed overlay of a tappable control (fills its parent): the
// pressed colour while pressed, the hover colour while hovered, and for keyboard focus the
// pressed colour inside the focus ring.
Rectangle {
    property bool hovered: false
    property bool pressed: false
    property bool focused: false
    property bool enabled: true

    anchors.fill: parent
    color: !enabled ? "transparent" : pressed || focused ? AppColors.pressed : hovered ? AppColors.hover : "transparent"
    border.width: enabled && focused ? Theme.focusRingWidth : 0
    border.color: Theme.focusRing
}
