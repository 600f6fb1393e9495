import QtQuick
import Sovra
import Sovra.Company

// The analytics controls: the coverage line, the domain picker (two or more domains), the
// period switch and the refresh button (a small progress circle while a load runs). Wide:
// one row; narrow: the picker (or the coverage) with the refresh button, the coverage under
// a picker, then the period switch at full width.
Item {
    id: controls
    required property AnalyticsModel model
    property bool wide: true

    readonly property bool picker: model.domains.length >= 2
    readonly property list<int> periods: [7, 14, 30]

    implicitHeight: wide ? wideRow.height : narrow.height
    height: implicitHeight

    function periodLabel(v) { return I18n.l.statsDays(v) }

    Row {
        id: wideRow
        visible: controls.wide
        width: parent.width
        height: Math.max(44, wideCoverage.implicitHeight)
        spacing: 12
        StyledText {
            id: wideCoverage
            objectName: "analyticsCoverage"
            width: wideRow.width - (controls.picker ? widePicker.width + wideRow.spacing : 0)
                   - 300 - 40 - 2 * wideRow.spacing
            anchors.verticalCenter: parent.verticalCenter
            textStyle: AppTypography.rowSubtitle
            text: controls.model.coverage
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
        }
        AnalyticsDomainPicker {
            id: widePicker
            objectName: "analyticsDomainPicker"
            visible: controls.picker
            width: Math.min(220, implicitWidth)
            anchors.verticalCenter: parent.verticalCenter
            domains: controls.model.domains
            current: controls.model.domain
            onPicked: (domain) => controls.model.chooseDomain(domain)
        }
        SegmentSwitch {
            objectName: "analyticsPeriod"
            width: 300
            anchors.verticalCenter: parent.verticalCenter
            values: controls.periods
            selected: controls.model.days
            labelOf: controls.periodLabel
            onChanged: (value) => controls.model.chooseDays(value)
        }
        AnalyticsRefresh {
            anchors.verticalCenter: parent.verticalCenter
            model: controls.model
        }
    }

    Column {
        id: narrow
        visible: !controls.wide
        width: parent.width
        spacing: 10
        Row {
            width: parent.width
            height: Math.max(44, narrowLead.height)
            Item {
                id: narrowLead
                width: parent.width - 40
                height: controls.picker ? 44 : narrowCoverage.implicitHeight
                anchors.verticalCenter: parent.verticalCenter
                AnalyticsDomainPicker {
                    objectName: "analyticsDomainPickerNarrow"
                    visible: controls.picker
                    width: Math.min(parent.width, implicitWidth)
                    anchors.verticalCenter: parent.verticalCenter
                    domains: controls.model.domains
                    current: controls.model.domain
                    onPicked: (domain) => controls.model.chooseDomain(domain)
                }
                StyledText {
                    id: narrowCoverage
                    objectName: "analyticsCoverageNarrow"
                    visible: !controls.picker
                    width: parent.width
                    anchors.verticalCenter: parent.verticalCenter
                    textStyle: AppTypography.rowSubtitle
                    text: controls.model.coverage
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                }
            }
            AnalyticsRefresh {
                anchors.verticalCenter: parent.verticalCenter
                model: controls.model
            }
        }
        StyledText {
            objectName: "analyticsCoverageNarrow"
            visible: controls.picker
            width: parent.width
            textStyle: AppTypography.rowSubtitle
            text: controls.model.coverage
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
        }
        SegmentSwitch {
            objectName: "analyticsPeriodNarrow"
            width: parent.width
            values: controls.periods
            selected: controls.model.days
            labelOf: controls.periodLabel
            onChanged: (value) => controls.model.chooseDays(value)
        }
    }
}
