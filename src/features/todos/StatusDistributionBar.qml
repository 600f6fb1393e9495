import QtQuick
import Sovra
import Sovra.Todos

// How a list of tasks divides between the statuses: one bar, `height` high and rounded by
// as much, with a segment per status that has tasks (todo, doing, stuck, done, left to
// right), each as wide as its share. No tasks: one plain sunken bar.
Item {
    id: bar
    property var tasks: [] // TodoItem values
    readonly property var counts: TaskTexts.statusCounts(tasks)
    readonly property int total: counts[0] + counts[1] + counts[2] + counts[3]
    readonly property string summary: TaskTexts.statusCountsText(counts, I18n.l)

    implicitHeight: 6
    Accessible.role: Accessible.StaticText
    Accessible.name: summary

    Rectangle {
        id: track
        anchors.fill: parent
        radius: bar.height
        color: AppColors.surfaceSunken
        // The rounded ends clip the outer segments; layer only while there are segments.
        layer.enabled: bar.total > 0
        clip: true
        Row {
            anchors.fill: parent
            visible: bar.total > 0
            Repeater {
                model: 4
                Rectangle {
                    required property int index
                    objectName: "segment" + index
                    visible: bar.counts[index] > 0
                    width: bar.total > 0 ? track.width * bar.counts[index] / bar.total : 0
                    height: track.height
                    color: TaskTexts.statusColor(index, AppColors.isDark)
                }
            }
        }
    }
    HoverHandler { id: hover }
    SovraToolTip {
        visible: hover.hovered && bar.summary !== ""
        text: bar.summary
    }
}
