import QtQuick
import Sovra
import Sovra.Scheduled

// The scheduled sends as a content view without a title bar: nine skeleton rows while the
// list first loads, a failure view with a retry, a banner over the rows when a later
// refresh failed, pull to refresh (and F5), and an empty view a little below the top.
// A row opens its action panel; editing asks the shell for a compose page through
// `composeRequested` (this feature does not know the compose window).
Item {
    id: screen
    objectName: "scheduledListScreen"
    FirstContent.shows: FirstContent.Settled

    /// Open a compose page: ComposeNavigator.openCompose(mode, message, recipient,
    /// ownAddress, options). `options.onClosed`, when set, is to be called once the page
    /// is closed.
    signal composeRequested(string mode, var message, string recipient, string ownAddress, var options)

    ScheduledList { id: list }
    readonly property alias model: list
    /// A pull or F5 is waiting for its reload.
    property bool refreshing: false
    readonly property real pullDistance: 72

    function refresh() {
        if (refreshing)
            return
        refreshing = true
        list.refresh().then(function () { screen.refreshing = false })
    }

    function openScheduledActions(message) {
        actions.open(message)
    }

    function _act(action, message) {
        switch (action) {
        case Scheduling.SendNow:
            list.sendNow(message.id)
            break
        case Scheduling.Cancel:
            list.cancel(message.id)
            break
        case Scheduling.Edit:
            screen.composeRequested("fresh", undefined, "", "",
                                    { draftUid: message.draftUid, scheduled: true,
                                      onClosed: function () { Scheduling.syncAfterChange() } })
            break
        case Scheduling.ChangeTime:
            timeChange.open(message)
            break
        }
    }

    Shortcut {
        sequence: "F5"
        enabled: screen.visible
        onActivated: screen.refresh()
    }

    MailListSkeleton {
        objectName: "scheduledSkeleton"
        visible: list.view === ScheduledList.Loading
        anchors.fill: parent
        rows: 9
    }
    ErrorState {
        objectName: "scheduledError"
        visible: list.view === ScheduledList.Error
        anchors.fill: parent
        error: list.error
        onRetry: list.refresh()
    }

    Column {
        anchors.fill: parent
        visible: list.view === ScheduledList.List || list.view === ScheduledList.Empty

        ErrorBanner {
            id: banner
            objectName: "scheduledBanner"
            visible: list.bannerError !== null && list.bannerError !== undefined
            x: 16
            width: parent.width - 32
            tone: "danger"
            message: visible ? String(list.bannerError.message) : ""
        }
        Item { width: 1; height: banner.visible ? 8 : 0 }

        Item {
            width: parent.width
            height: parent.height - (banner.visible ? banner.height + 8 : 0)
            clip: true

            ListView {
                id: rows
                objectName: "scheduledRows"
                RowFocus.kept: true
                anchors.fill: parent
                // Short lists scroll too, so that they can always be pulled.
                boundsBehavior: Flickable.DragOverBounds
                flickableDirection: Flickable.VerticalFlick
                model: list.rows
                header: list.view === ScheduledList.Empty ? emptyView : null
                delegate: ScheduledRow {
                    required property scheduledMessage record
                    required property string key
                    required property int index
                    objectName: "scheduled-" + key
                    width: ListView.view.width
                    message: record
                    onTapped: screen.openScheduledActions(record)
                    // Up, Down, Home and End move from row to row.
                    Keys.onPressed: (event) => { event.accepted = ListKeys.step(rows, index, event) }
                    // A row reached by the keyboard scrolls into sight.
                    onActiveFocusChanged: if (activeFocus) rows.positionViewAtIndex(index, ListView.Contain)
                }
                onDragEnded: if (verticalOvershoot < -screen.pullDistance) screen.refresh()
            }

            Item {
                objectName: "pullIndicator"
                width: 36
                height: 36
                x: (parent.width - width) / 2
                y: screen.refreshing ? 16 : Math.min(-rows.verticalOvershoot, screen.pullDistance + 24) - height
                visible: screen.refreshing || rows.verticalOvershoot < -4
                Rectangle {
                    anchors.fill: parent
                    radius: 18
                    color: AppColors.surfaceRaised
                    border.width: 1
                    border.color: AppColors.border
                }
                SovraSpinner {
                    anchors.centerIn: parent
                    width: 20
                    height: 20
                    color: AppColors.accent
                    running: screen.refreshing
                    rotation: screen.refreshing ? 0 : Math.min(1, -rows.verticalOvershoot / screen.pullDistance) * 270
                }
            }
        }
    }

    Component {
        id: emptyView
        Item {
            width: ListView.view ? ListView.view.width : 0
            height: Math.max(ListView.view ? ListView.view.height + 1 : 0, empty.y + empty.height)
            EmptyState {
                id: empty
                objectName: "scheduledEmpty"
                y: Math.round((screen.Window.window ? screen.Window.window.height : screen.height) * 0.16)
                width: parent.width
                icon: "schedule_rounded"
                title: I18n.l.schedEmptyTitle
                message: I18n.l.schedEmptyHint
            }
        }
    }

    ScheduledActions {
        id: actions
        onChosen: (action, message) => screen._act(action, message)
    }

    // "Change time": a picker made for one use, gone when it closes.
    Component {
        id: timeChangeComponent
        ScheduledTimeChange {}
    }
    QtObject {
        id: timeChange
        function open(message) {
            timeChangeComponent.createObject(screen, { message: message, model: list })
        }
    }
}
