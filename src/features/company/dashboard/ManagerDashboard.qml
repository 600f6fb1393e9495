import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Company

// The manager dashboard. Embedded it is the first tab of the company shell, without a
// bar of its own; as a page (the Manager panel entries) it brings a title bar with a back
// button. What it shows comes from the dashboard's view model; every page it opens goes
// onto the stack that holds it.
Rectangle {
    id: dashboard
    objectName: "managerDashboard"
    AccountBound.closes: true

    property bool embedded: false
    /// The navigation the pages this one opens go through: the shell's, else one of the
    /// stack this page stands on.
    property CompanyNavigation navigation: CompanyNavigation { stack: dashboard.T.StackView.view }

    ManagerDashboardModel { id: dash }
    readonly property alias model: dash
    readonly property alias list: flick

    color: AppColors.background
    focus: true

    function close() {
        CompanyPageActions.close(dashboard)
    }
    Keys.onEscapePressed: if (!embedded) close()

    function open(page, props) {
        return dashboard.navigation.open(page, props || {})
    }
    function openMailboxes(domain) {
        if (domain !== undefined)
            open(CompanyNavigation.Mailboxes, { domain: domain })
    }
    // The task views: wide or narrow by the window's width at the tap, kept so afterwards.
    function openTasks() {
        open(CompanyNavigation.TaskViews)
    }
    function openInvoice(invoice) {
        if (invoice !== undefined)
            InvoiceSheets.showInvoiceSheet(dashboard, invoice)
    }

    // The page's bar and its divider; the embedded dashboard has neither, and makes neither.
    Loader {
        id: barArea
        active: !dashboard.embedded
        visible: active
        width: parent.width
        sourceComponent: Column {
            SovraAppBar {
                objectName: "dashboardBar"
                width: parent.width
                title: I18n.l.profileManagerPanel
                leadingIcon: "arrow_back_rounded"
                leadingTooltip: I18n.l.commonBack
                onLeadingClicked: dashboard.close()
            }
            AppDivider {
                width: parent.width
            }
        }
    }

    // One scrolling list whatever it shows, so that it can always be pulled.
    Flickable {
        id: flick
        objectName: "dashboardList"
        anchors.top: barArea.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragOverBounds
        contentWidth: width
        contentHeight: body.height

        Loader {
            id: body
            width: flick.width
            sourceComponent: dash.view === ManagerDashboardModel.Data ? content
                           : dash.view === ManagerDashboardModel.Error ? failure : skeleton
        }
    }
    KeepInView {
        flickable: flick
        margin: 8
    }
    // The pull's indicator is made with the list's first drag, before the pull can show it.
    property bool _dragged: false
    Connections {
        target: flick
        enabled: !dashboard._dragged
        function onDraggingChanged() {
            if (flick.dragging)
                dashboard._dragged = true
        }
    }
    Loader {
        anchors.fill: flick
        active: dashboard._dragged
        sourceComponent: PullToRefresh {
            objectName: "pullToRefresh"
            target: flick
            action: function () { return dash.refresh() }
        }
    }
    // The thin bar of a reload, made while one runs.
    Loader {
        anchors.top: flick.top
        width: parent.width
        height: 2
        active: dash.reloading && dash.view === ManagerDashboardModel.Data
        sourceComponent: Rectangle {
            objectName: "reloadBar"
            color: "transparent"
            clip: true
            Rectangle {
                id: runner
                width: parent.width / 3
                height: 2
                color: AppColors.accent
                NumberAnimation on x {
                    loops: Animation.Infinite
                    from: -runner.width
                    to: dashboard.width
                    duration: 1100
                }
            }
        }
    }

    Component {
        id: skeleton
        RowsSkeleton {
            objectName: "dashboardSkeleton"
            rows: 7
        }
    }
    Component {
        id: failure
        Column {
            Item {
                width: 1
                height: dashboard.height * 0.2
            }
            ErrorState {
                objectName: "dashboardError"
                width: parent.width
                error: ({ kind: dash.errorKind, message: dash.error })
                onRetry: dash.refresh()
            }
        }
    }
    Component {
        id: content
        Item {
            id: contentRoot
            implicitHeight: column.height + 24
            // Passed once the first screen has been drawn.
            FrameGate {
                id: firstFrame
                item: contentRoot
            }
            Column {
                id: column
                objectName: "dashboardContent"
                width: Math.min(parent.width, 760)
                x: (parent.width - width) / 2
                topPadding: 8
                readonly property textStyle attentionStyle: AppTypography.adjust(AppTypography.rowSubtitle,
                                                                           { color: AppColors.text })

                DashboardHeader {
                    visible: dash.hasCompany
                    width: parent.width
                    label: dash.label
                    subtitle: dash.subtitle
                    email: dash.email
                    balance: dash.balance
                }
                Item {
                    visible: dash.unpaidCount > 0
                    width: parent.width
                    height: visible ? unpaid.height + 12 : 0
                    UnpaidCard {
                        id: unpaid
                        objectName: "unpaidCard"
                        x: 16
                        y: 8
                        width: parent.width - 32
                        title: dash.unpaidTitle
                        line: dash.unpaidLine
                        onPay: dashboard.openInvoice(dash.firstUnpaid)
                    }
                }
                Item {
                    width: 1
                    height: dash.attention.count > 0 ? 8 : 0
                }
                Repeater {
                    model: dash.attention
                    AttentionRow {
                        required property attentionRow record
                        objectName: "attentionRow"
                        width: column.width
                        text: record.text
                        textStyle: column.attentionStyle
                    }
                }

                SectionHeader {
                    width: parent.width
                    topSpace: 24
                    title: I18n.l.dashOverview
                }
                Row {
                    id: tiles
                    objectName: "dashboardTiles"
                    x: 16
                    width: parent.width - 32
                    height: 104
                    spacing: 8
                    readonly property real tileWidth: (width - 3 * spacing) / 4
                    readonly property textStyle valueStyle: AppTypography.adjust(AppTypography.rowTitle,
                                                                           { size: 18, weight: 700 })
                    DashTile {
                        objectName: "domainsTile"
                        width: tiles.tileWidth
                        height: tiles.height
                        valueStyle: tiles.valueStyle
                        glyph: "domain"
                        value: dash.domainsValue
                        label: I18n.l.dashDomains
                        onTap: dashboard.open(CompanyNavigation.Company)
                    }
                    DashTile {
                        objectName: "mailboxesTile"
                        width: tiles.tileWidth
                        height: tiles.height
                        valueStyle: tiles.valueStyle
                        glyph: "mail"
                        value: dash.mailboxesValue
                        label: I18n.l.dashMailboxes
                        onTap: dashboard.open(CompanyNavigation.Company)
                    }
                    DashTile {
                        objectName: "staffTile"
                        width: tiles.tileWidth
                        height: tiles.height
                        valueStyle: tiles.valueStyle
                        glyph: "people"
                        value: dash.staffValue
                        label: I18n.l.dashStaffCount
                        onTap: dashboard.open(CompanyNavigation.Directory)
                    }
                    DashTile {
                        objectName: "tasksTile"
                        width: tiles.tileWidth
                        height: tiles.height
                        valueStyle: tiles.valueStyle
                        glyph: "task_alt"
                        value: dash.openTasksValue
                        label: I18n.l.dashOpenTasks
                        onTap: dashboard.openTasks()
                    }
                }

                SectionHeader {
                    visible: dash.hasInsights
                    width: parent.width
                    topSpace: 24
                    title: I18n.l.dashResources
                }
                Repeater {
                    model: dash.domains
                    Item {
                        required property domainCardRow record
                        width: column.width
                        height: domainCard.height + 10
                        DomainCard {
                            id: domainCard
                            objectName: "domainCard"
                            x: 16
                            width: parent.width - 32
                            height: implicitHeight
                            info: record
                            onTap: dashboard.openMailboxes(record.domain)
                        }
                    }
                }
                // A company without hosting: what to do about it, made only then.
                Loader {
                    active: !dash.hasInsights
                    visible: active
                    width: parent.width
                    sourceComponent: Column {
                        topPadding: 16
                        spacing: 12
                        StyledText {
                            objectName: "noHosting"
                            x: 16
                            width: parent.width - 32
                            textStyle: AppTypography.bodyMuted
                            text: I18n.l.dashNoHosting
                            wrapMode: Text.Wrap
                        }
                        PrimaryButton {
                            objectName: "buyPackageButton"
                            visible: !dash.coManager
                            x: 16
                            width: parent.width - 32
                            label: I18n.l.dashBuyPackage
                            onClicked: dashboard.open(CompanyNavigation.Packages, { domain: "" })
                        }
                    }
                }

                // What lies below the first screen is made after the first frame.
                Loader {
                    objectName: "dashboardLower"
                    width: parent.width
                    active: firstFrame.passed
                    asynchronous: true
                    sourceComponent: Column {
                        QuickActions {
                            width: parent.width
                            hasInsights: dash.hasInsights
                            coManager: dash.coManager
                            tasksValue: dash.tasksActionValue
                            invoicesValue: dash.invoicesActionValue
                            onTeamMailboxes: dashboard.openMailboxes(dash.firstDomain)
                            onNewMailbox: dashboard.openMailboxes(dash.firstDomain)
                            onTaskOverview: dashboard.open(CompanyNavigation.Tasks, { domain: dash.firstDomain })
                            onTeamChats: dashboard.open(CompanyNavigation.Chats, dash.firstDomain !== undefined ? { domain: dash.firstDomain } : {})
                            onBuyPackage: dashboard.open(CompanyNavigation.Packages, { domain: "" })
                            onStaff: dashboard.open(CompanyNavigation.Directory)
                            onTasks: dashboard.openTasks()
                            onInvoices: dashboard.open(CompanyNavigation.Invoices)
                        }

                        Column {
                            objectName: "invoicePreview"
                            visible: dash.invoices.count > 0
                            width: parent.width
                            topPadding: 24
                            Item {
                                width: parent.width
                                height: allButton.height
                                StyledText {
                                    x: 16
                                    anchors.verticalCenter: parent.verticalCenter
                                    textStyle: AppTypography.groupLabel
                                    text: I18n.l.invTitle.toUpperCase()
                                }
                                SovraTextButton {
                                    id: allButton
                                    objectName: "allInvoices"
                                    Accessible.name: text
                                    anchors.right: parent.right
                                    anchors.rightMargin: 8
                                    text: I18n.l.invFilterAll
                                    onClicked: dashboard.open(CompanyNavigation.Invoices)
                                }
                            }
                            Repeater {
                                model: dash.invoices
                                InvoiceRow {
                                    required property corvanaInvoice record
                                    objectName: "previewInvoice"
                                    width: parent ? parent.width : 0
                                    invoice: record
                                }
                            }
                        }

                        StyledText {
                            objectName: "dashboardUpdated"
                            width: parent.width
                            topPadding: 20
                            horizontalAlignment: Text.AlignHCenter
                            textStyle: AppTypography.meta
                            text: dash.updated
                        }
                    }
                }
            }
        }
    }
}
