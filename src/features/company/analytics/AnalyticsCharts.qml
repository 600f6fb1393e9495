import QtQuick
import Sovra
import Sovra.Company

// The analytics' two chart panels: day by day (received and sent) and today hour by hour.
// From 760 pixels of room they stand side by side, 3 parts to 2, as tall as the taller;
// narrower, one above the other. Hovering a bar shows its numbers in one tooltip per chart.
Item {
    id: charts
    required property AnalyticsModel model
    readonly property bool sideBySide: width >= 760
    readonly property real spacing: 12
    readonly property alias dayChart: days
    readonly property alias hourChart: hours

    implicitHeight: sideBySide ? Math.max(dayPanel.naturalHeight, hourPanel.naturalHeight)
                               : dayPanel.naturalHeight + spacing + hourPanel.naturalHeight
    height: implicitHeight

    AnalyticsPanel {
        id: dayPanel
        objectName: "dayPanel"
        width: charts.sideBySide ? (charts.width - charts.spacing) * 3 / 5 : charts.width
        height: charts.sideBySide ? charts.height : naturalHeight
        title: I18n.l.statsDayByDay
        legend: true
        contentHeight: 180

        MailBarChart {
            id: days
            objectName: "dayChart"
            width: parent.width
            height: 180
            bars: charts.model.dayChart
            colors: [AppColors.accent, AppColors.textMuted]
            barWidth: 10
            barGap: 3
            radius: 4
            baseLineColor: AppColors.border
            labelColor: AppColors.textMuted
            font: AppTypography.meta.font

            HoverHandler {
                id: dayHover
            }
            readonly property int hot: dayHover.hovered ? indexAt(dayHover.point.position.x) : -1
            SovraToolTip {
                objectName: "dayTip"
                visible: days.hot >= 0
                delay: 0
                text: days.hot >= 0 ? charts.model.dayTip(days.hot) : ""
                x: Math.max(0, Math.min(days.width - implicitWidth, days.slotCenter(days.hot) - implicitWidth / 2))
            }
        }
    }

    AnalyticsPanel {
        id: hourPanel
        objectName: "hourPanel"
        x: charts.sideBySide ? dayPanel.width + charts.spacing : 0
        y: charts.sideBySide ? 0 : dayPanel.height + charts.spacing
        width: charts.sideBySide ? charts.width - dayPanel.width - charts.spacing : charts.width
        height: charts.sideBySide ? charts.height : naturalHeight
        title: I18n.l.statsTodayByHour
        contentHeight: hourColumn.height

        Column {
            id: hourColumn
            width: parent.width
            spacing: 6
            MailBarChart {
                id: hours
                objectName: "hourChart"
                width: parent.width
                height: 140
                bars: charts.model.hourChart
                colors: [AppColors.accent]
                barWidth: 0
                slotInset: 1.5
                radius: 4
                baseLineColor: AppColors.border

                HoverHandler {
                    id: hourHover
                }
                readonly property int hot: hourHover.hovered ? indexAt(hourHover.point.position.x) : -1
                SovraToolTip {
                    objectName: "hourTip"
                    visible: hours.hot >= 0
                    delay: 0
                    text: hours.hot >= 0 ? charts.model.hourTip(hours.hot) : ""
                    x: Math.max(0, Math.min(hours.width - implicitWidth, hours.slotCenter(hours.hot) - implicitWidth / 2))
                }
            }
            // Five axis labels spread evenly from edge to edge.
            Item {
                width: parent.width
                height: axisProbe.implicitHeight
                Repeater {
                    model: ["00", "06", "12", "18", "23"]
                    StyledText {
                        required property string modelData
                        required property int index
                        textStyle: AppTypography.meta
                        text: modelData
                        x: (parent.width - implicitWidth) * index / 4
                    }
                }
                StyledText {
                    id: axisProbe
                    visible: false
                    textStyle: AppTypography.meta
                    text: "00"
                }
            }
            StyledText {
                objectName: "busiestNote"
                width: parent.width
                textStyle: AppTypography.rowSubtitle
                color: AppColors.textSecondary
                text: charts.model.busiest
                wrapMode: Text.Wrap
            }
        }
    }
}
