import QtQuick
import Sovra

// The hover, focus and pressed overlay of a tappable control (fills its parent): the
// pressed colour while pressed, the hover colour while hovered, and for keyboard focus the
// pressed colour inside the focus ring. On a fill the ring would not stand out from (the
// call-to-action gradient, the same in both palettes) the ring goes `ringGap` outside the
// control instead, where it has what surrounds the control on both sides.
Rectangle {
    id: ink
    property bool hovered: false
    property bool pressed: false
    property bool focused: false
    property bool enabled: true
    /// The gap between the control's edge and a ring drawn outside it; 0 rings the edge.
    property real ringGap: 0

    readonly property bool ringShown: enabled && focused

    anchors.fill: parent
    color: !enabled ? "transparent" : pressed || focused ? AppColors.pressed : hovered ? AppColors.hover : "transparent"
    border.width: ringShown && ringGap <= 0 ? Theme.focusRingWidth : 0
    border.color: Theme.focusRing

    Rectangle {
        objectName: "outerFocusRing"
        visible: ink.ringShown && ink.ringGap > 0
        anchors.fill: parent
        anchors.margins: -(ink.ringGap + Theme.focusRingWidth)
        radius: ink.radius > 0 ? ink.radius + ink.ringGap + Theme.focusRingWidth : 0
        color: "transparent"
        border.width: Theme.focusRingWidth
        border.color: Theme.focusRing
    }
}
