import QtQuick
import Sovra
import Sovra.Company

// The company's mail analytics: the company shell's Analytics tab (embedded, without a bar
// of its own) or a page with the bar "Analytics". It shows one domain's report: the
// controls, five tiles, the day and hour charts and one row per person; a pull or the
// refresh button asks the service to count anew.
CompanyPageFrame {
    id: screen
    objectName: "companyAnalyticsScreen"
    /// The domain shown first; "" for the company's first.
    property string domain

    title: I18n.l.statsTitle

    AnalyticsModel {
        id: vm
        domain: screen.domain
    }
    readonly property alias model: vm
    readonly property alias list: flick
    /// The window's width, which the controls and the person rows follow.
    readonly property real windowWidth: Window.width > 0 ? Window.width : width

    Component.onCompleted: vm.start()

    // A failure before any report: the failure view alone, its retry the only way on.
    ErrorState {
        objectName: "analyticsError"
        visible: vm.view === AnalyticsModel.Failed
        anchors.fill: parent
        error: vm.error
        onRetry: vm.retry()
    }
    EmptyState {
        objectName: "analyticsNoDomain"
        visible: vm.view === AnalyticsModel.NoDomain
        anchors.fill: parent
        icon: "insights"
        title: I18n.l.dashNoHosting
        message: I18n.l.companyNoHosting
    }

    // One scrolling column whatever it shows, so that it can always be pulled.
    Flickable {
        id: flick
        objectName: "analyticsList"
        visible: vm.view === AnalyticsModel.Waiting || vm.view === AnalyticsModel.Shown
        anchors.fill: parent
        clip: true
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragOverBounds
        contentWidth: width
        contentHeight: Math.max(height + 1, column.height + 24)

        Column {
            id: column
            objectName: "analyticsContent"
            readonly property real side: 16
            /// The room inside the side margins.
            readonly property real inner: width - 2 * side
            width: Math.min(flick.width, 1200)
            x: (flick.width - width) / 2
            topPadding: 12
            spacing: 16

            AnalyticsControls {
                x: column.side
                width: column.inner
                model: vm
                wide: screen.windowWidth >= 600
            }

            RowsSkeleton {
                objectName: "analyticsSkeleton"
                visible: vm.view === AnalyticsModel.Waiting
                width: column.width
                rows: 6
            }

            EmptyState {
                objectName: "analyticsEmpty"
                visible: vm.view === AnalyticsModel.Shown && vm.empty
                width: column.width
                icon: "insights"
                title: I18n.l.statsEmptyTitle
                message: I18n.l.statsEmptyBody
            }

            KpiGrid {
                objectName: "analyticsKpis"
                visible: vm.view === AnalyticsModel.Shown && !vm.empty
                x: column.side
                width: column.inner
                figures: vm.kpis
            }

            AnalyticsCharts {
                objectName: "analyticsCharts"
                visible: vm.view === AnalyticsModel.Shown && !vm.empty
                x: column.side
                width: column.inner
                model: vm
            }

            ErrorBanner {
                objectName: "analyticsMissing"
                visible: vm.view === AnalyticsModel.Shown && !vm.empty && vm.missing !== ""
                x: column.side
                width: column.inner
                tone: "warning"
                message: vm.missing
            }

            Column {
                objectName: "analyticsPeople"
                visible: vm.view === AnalyticsModel.Shown && !vm.empty
                width: column.width
                SectionHeader {
                    width: parent.width
                    topSpace: 4
                    title: I18n.l.statsPeople
                }
                Repeater {
                    model: vm.members
                    AnalyticsMemberRow {
                        required property analyticsMemberRow record
                        objectName: "memberRow"
                        width: column.width
                        info: record
                        wide: screen.windowWidth >= 760
                    }
                }
            }
        }
    }
    KeepInView {
        flickable: flick
        margin: 8
    }
    PullToRefresh {
        objectName: "pullToRefresh"
        visible: flick.visible
        anchors.fill: flick
        target: flick
        action: function () { return vm.refresh() }
    }
}
