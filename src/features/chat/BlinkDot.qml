import QtQuick
import Sovra

// A 9-pixel dot in `color` whose opacity runs from 1 to 0.25 in 700 ms and back, without
// end, while it is shown.
Rectangle {
    id: dot
    width: 9
    height: 9
    radius: 4.5
    color: AppColors.danger

    SequentialAnimation on opacity {
        running: dot.visible
        loops: Animation.Infinite
        alwaysRunToEnd: false
        NumberAnimation { from: 1; to: 0.25; duration: 700; easing.type: Easing.InOutQuad }
        NumberAnimation { from: 0.25; to: 1; duration: 700; easing.type: Easing.InOutQuad }
        onStopped: dot.opacity = 1
    }
}
