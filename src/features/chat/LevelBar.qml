import QtQuick
import Sovra

// The input level as a bar 4 px high with round ends along the left of its slot: its width
// is (level × 0.92 + 0.08) of the slot, changing over 120 ms.
Item {
    id: level
    /// 0..1
    property real level: 0
    property color color: AppColors.accent

    implicitWidth: 120
    implicitHeight: 4

    Rectangle {
        objectName: "levelFill"
        readonly property real share: Math.max(0, Math.min(1, level.level)) * 0.92 + 0.08
        anchors.verticalCenter: parent.verticalCenter
        height: 4
        radius: 2
        width: level.width * share
        color: level.color
        Behavior on width {
            enabled: ThemeEnv.animationsEnabled
            NumberAnimation { duration: 120 }
        }
    }
}
