import QtQuick
import Sovra

// The circular activity indicator: an arc turning; static when animations are off.
Item {
    id: spinner
    property color color: Theme.progress
    property real strokeWidth: 2
    property bool running: visible

    implicitWidth: 24
    implicitHeight: 24

    ProgressArc {
        id: arc
        anchors.fill: parent
        color: spinner.color
        strokeWidth: spinner.strokeWidth
        startAngle: 0
        spanAngle: 270

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1100
            loops: Animation.Infinite
            running: spinner.running && ThemeEnv.animationsEnabled
        }
    }
}
