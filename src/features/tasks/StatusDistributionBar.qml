import QtQuick
import Sovra
import Sovra.Tasks

// How a list of tasks divides between the statuses: one bar, `height` high and rounded by
// as much, with a segment per status that has tasks (todo, doing, stuck, done, left to
// right), each as wide as its share. No tasks: one plain sunken bar.
Item {
    id: bar
    // The TodoItem values: a list of a value type, which Qt 6.4's QML cannot declare.
    property var tasks: []
    // The counts per status, a list of numbers.
    readonly property var counts: TaskTextsModel.statusCounts(tasks)
    readonly property int total: counts[0] + counts[1] + counts[2] + counts[3]
    readonly property string summary: TaskTextsModel.statusCountsText(counts, I18n.l)

    implicitHeight: 6
    Accessible.role: Accessible.StaticText
    Accessible.name: summary

    // One rounded shape: the segments are filled inside it, so that only the bar's two ends
    // are round and the borders between segments are straight.
    Canvas {
        id: track
        objectName: "distributionTrack"
        anchors.fill: parent
        // A list of colours.
        readonly property var colours: [TaskTextsModel.statusColor(TasksModel.Todo, AppColors.isDark),
                                        TaskTextsModel.statusColor(TasksModel.Doing, AppColors.isDark),
                                        TaskTextsModel.statusColor(TasksModel.Stuck, AppColors.isDark),
                                        TaskTextsModel.statusColor(TasksModel.Done, AppColors.isDark)]
        readonly property color empty: AppColors.surfaceSunken
        onColoursChanged: requestPaint()
        onEmptyChanged: requestPaint()
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        Connections {
            target: bar
            function onCountsChanged() { track.requestPaint() }
        }
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const w = width, h = height, r = Math.min(bar.height, h / 2, w / 2)
            ctx.beginPath()
            ctx.roundedRect(0, 0, w, h, r, r)
            ctx.closePath()
            ctx.clip()
            if (bar.total === 0) {
                ctx.fillStyle = empty
                ctx.fillRect(0, 0, w, h)
                return
            }
            let x = 0
            for (let i = 0; i < 4; ++i) {
                const part = w * bar.counts[i] / bar.total
                if (part <= 0)
                    continue
                ctx.fillStyle = colours[i]
                ctx.fillRect(x, 0, part, h)
                x += part
            }
        }
    }
    HoverHandler { id: hover }
    SovraToolTip {
        visible: hover.hovered && bar.summary !== ""
        text: bar.summary
    }
}
