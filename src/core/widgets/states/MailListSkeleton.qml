import QtQuick
import Sovra

// The pulsing placeholder of message-like lists: `rows` rows (16 left and right, 12
// above and below) of a 38 px disc, 12 of space and three lines of bars; clipped to the
// space given, never scrollable. Bars pulse from the base colour (surfaceRaised dark,
// surfaceSunken light) 70 % of the way to border over 1200 ms and back; static when
// the platform asks for no animations.
Item {
    id: skeleton
    property int rows: 9
    property real pulse: 0
    readonly property color baseColor: AppColors.isDark ? AppColors.surfaceRaised : AppColors.surfaceSunken
    readonly property color barColor: ThemeEnv.animationsEnabled
                                      ? AppColors.lerp(baseColor, AppColors.border, 0.7 * pulse) : baseColor

    implicitWidth: 392
    implicitHeight: column.implicitHeight
    clip: true

    SequentialAnimation on pulse {
        running: ThemeEnv.animationsEnabled && skeleton.visible
        loops: Animation.Infinite
        NumberAnimation { from: 0; to: 1; duration: 1200 }
        NumberAnimation { from: 1; to: 0; duration: 1200 }
    }

    Column {
        id: column
        width: parent.width
        Repeater {
            model: Math.max(0, skeleton.rows)
            Item {
                width: column.width
                // Content: the lines (11 + 8 + 10 + 7 + 9 = 45) beside the disc, centred.
                height: 45 + 24
                Rectangle {
                    x: 16
                    y: 12 + (45 - 38) / 2
                    width: 38
                    height: 38
                    radius: 19
                    color: skeleton.barColor
                }
                Item {
                    x: 16 + 38 + 12
                    y: 12
                    width: parent.width - x - 16
                    height: 45
                    Rectangle {
                        objectName: "firstBar"
                        y: 0
                        width: 104 + 26 * (index % 3)
                        height: 11
                        radius: 3
                        color: skeleton.barColor
                    }
                    Rectangle {
                        anchors.right: parent.right
                        y: 1
                        width: 32
                        height: 9
                        radius: 3
                        color: skeleton.barColor
                    }
                    Rectangle {
                        y: 11 + 8
                        width: parent.width
                        height: 10
                        radius: 3
                        color: skeleton.barColor
                    }
                    Rectangle {
                        y: 11 + 8 + 10 + 7
                        width: index % 2 === 0 ? 150 : 220
                        height: 9
                        radius: 3
                        color: skeleton.barColor
                    }
                }
            }
        }
    }
}
