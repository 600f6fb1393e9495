import QtQuick
import Sovra

// The linear progress bar: determinate at `value` (0..1) or indeterminate.
Item {
    id: bar
    property real value: 0
    property bool indeterminate: false
    property color color: Theme.progress
    property color trackColor: Theme.progressTrack

    implicitHeight: Theme.progressMinHeight
    implicitWidth: 200
    clip: true

    Rectangle {
        anchors.fill: parent
        color: bar.trackColor
    }
    Rectangle {
        visible: !bar.indeterminate
        height: parent.height
        width: parent.width * Math.max(0, Math.min(1, bar.value))
        color: bar.color
    }
    Rectangle {
        id: runner
        visible: bar.indeterminate
        height: parent.height
        width: parent.width * 0.4
        color: bar.color
        x: bar.width * 0.3
        NumberAnimation on x {
            from: -runner.width
            to: bar.width
            duration: 1400
            loops: Animation.Infinite
            running: bar.indeterminate && bar.visible && ThemeEnv.animationsEnabled
        }
    }
}
