import QtQuick
import Sovra

// A soft shadow under a rounded shape, built from a few widening translucent layers:
// `elevation` sets spread and offset, `color` the shadow colour (alpha included).
Item {
    id: shadow
    property real radius: 0
    property real elevation: 4
    property color color: AppColors.withOpacity(AppColors.shadow, 50)

    readonly property int layers: Math.max(1, Math.round(elevation))
    anchors.fill: parent

    Repeater {
        model: shadow.layers
        Rectangle {
            readonly property real grow: index + 1
            x: -grow / 2
            y: -grow / 2 + shadow.elevation / 2
            width: shadow.width + grow
            height: shadow.height + grow
            radius: shadow.radius + grow / 2
            color: Qt.rgba(shadow.color.r, shadow.color.g, shadow.color.b, shadow.color.a / (shadow.layers * 1.6))
        }
    }
}
