import QtQuick
import Sovra

// The capsule above the record button: a lock over an upward chevron, showing how far the
// finger is from locking the recording. Beyond 0.8 of the way the border and the lock
// turn to the accent colour.
Item {
    id: hint
    /// 0 at rest, 1 at the lock distance.
    property real progress: 0
    readonly property bool near: progress > 0.8

    implicitWidth: 36
    implicitHeight: column.implicitHeight + 2 * 9
    width: implicitWidth
    height: implicitHeight

    SoftShadow {
        radius: 18
        elevation: 1
        color: AppColors.cardShadow(AppColors.shadow)
    }
    Rectangle {
        objectName: "lockCapsule"
        anchors.fill: parent
        radius: 18
        color: AppColors.surfaceRaised
        border.width: 1
        border.color: hint.near ? AppColors.accent : AppColors.border
    }
    Column {
        id: column
        anchors.centerIn: parent
        spacing: 2
        AppIcon {
            objectName: "lockIcon"
            name: "lock_outlined"
            size: 18
            color: hint.near ? AppColors.accent : AppColors.textSecondary
        }
        AppIcon {
            name: "keyboard_arrow_up"
            size: 18
            color: AppColors.textMuted
        }
    }
}
