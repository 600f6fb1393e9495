import QtQuick
import Sovra

// The hover and pressed overlay of a tappable control (fills its parent).
Rectangle {
    property bool hovered: false
    property bool pressed: false
    property bool enabled: true

    anchors.fill: parent
    color: !enabled ? "transparent" : pressed ? AppColors.pressed : hovered ? AppColors.hover : "transparent"
}
