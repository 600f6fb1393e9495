import QtQuick
import Sovra

// A static placeholder of `rows` rows, each 50 high with 16 on either side holding one
// bar 11 high (radius 3), 130 + 40 × (index mod 3) wide; surfaceRaised (dark palette)
// or surfaceSunken (light).
Column {
    id: skeleton
    property int rows: 3
    readonly property color barColor: AppColors.isDark ? AppColors.surfaceRaised : AppColors.surfaceSunken

    width: parent ? parent.width : implicitWidth
    Repeater {
        model: Math.max(0, skeleton.rows)
        Item {
            width: skeleton.width
            height: 50
            Rectangle {
                objectName: "bar"
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                width: 130 + 40 * (index % 3)
                height: 11
                radius: 3
                color: skeleton.barColor
            }
        }
    }
}
