import QtQuick
import QtQuick.Window
import Sovra
import Sovra.Mail

// One folder's message list: the skeleton while the first page loads, an error view with
// a retry when that fails, otherwise a column of the active filter's chip, the error
// banner, the rows (grouped by day, pull to refresh, further pages near the end, swipes
// with Undo) or the empty view, and the bulk bar while rows are selected.
//
// Desktop: Up and Down move the current row, Enter opens it, Space selects it, Delete
// swipes it to Trash; F5 refreshes; a pointer drag swipes a row; a right click selects.
FocusScope {
    id: screen
    objectName: "mailListScreen"
    FirstContent.shows: vm.count > 0 ? FirstContent.Rows : vm.loading ? FirstContent.None : FirstContent.Settled
    FirstContent.onOpenFirst: activate(0, "tap")

    /// The mailbox family key: a folder id, or "inbox".
    property string folder: "inbox"
    /// Keys ("{folder id}:{uid}:{attachment id}") of the attachments being opened.
    property var openingKeys: []
    /// Drawn behind the empty view of the unfiltered list.
    property Component watermark: Component { AzMapWatermark {} }
    readonly property alias mailList: vm
    readonly property alias listView: list
    /// Pull to refresh (or F5) is waiting for its first page.
    property bool refreshing: false
    /// How far the list must be pulled past its top to refresh.
    readonly property real pullDistance: 72

    /// A row was tapped outside the selection: open this MessageSummary.
    signal openRequested(var message)
    /// An attachment chip was tapped: open this Attachment of the message.
    signal attachmentOpenRequested(string folderId, var uid, var attachment)

    // Replies that arrive after the screen went away are dropped.
    property var _life: ({ alive: true })
    Component.onDestruction: _life.alive = false

    MailList {
        id: vm
        folder: screen.folder
    }

    /// The filter sheet (narrow layout); the chosen filter is applied to this list.
    function showMailFilterSheet() {
        filterSheet.current = vm.filter
        filterSheet.open()
    }

    function snack(text, undo) {
        snackBar.hide()
        // A snack bar with Undo stays until it is used, closed or replaced.
        if (undo)
            snackBar.show(text, I18n.l.mailUndo, undo, 2147483647)
        else
            snackBar.show(text, "", null, 5000)
    }

    function refresh() {
        if (vm.view === "error") {
            vm.load()
            return
        }
        if (refreshing || vm.view !== "list")
            return
        refreshing = true
        const life = _life
        vm.refresh().then(function () {
            if (life.alive)
                screen.refreshing = false
        })
    }

    function loadMoreIfNear() {
        if (vm.count === 0 || !vm.hasMore || vm.loadingMore)
            return
        const maxY = list.originY + list.contentHeight - list.height
        if (maxY - list.contentY < 600)
            vm.loadMore()
    }

    function swipe(entry, uid, target) {
        const life = _life
        vm.moveOne(uid, target).then(function (result) {
            if (!life.alive)
                return
            if (!result.ok) {
                if (entry)
                    entry.resetSwipe()
                return
            }
            screen.snack(target === "archive" ? I18n.l.mailMovedToArchive : I18n.l.mailMovedToTrash,
                         function () { vm.undoMove(uid, target) })
        })
    }

    function bulk(task, successText) {
        const life = _life
        task.then(function (result) {
            if (life.alive && result.ok)
                screen.snack(successText)
        })
    }

    function activate(index, how) {
        const row = vm.rows.get(index)
        if (!row)
            return
        if (how === "select" || vm.selecting)
            vm.toggleSelect(row.uid)
        else
            screen.openRequested(row.message)
    }

    Shortcut {
        sequence: "F5"
        enabled: screen.visible
        onActivated: screen.refresh()
    }

    // Made in the background, and only while the first page loads: a list that the cache
    // fills at once never makes it.
    Loader {
        objectName: "skeletonSlot"
        anchors.fill: parent
        active: vm.view === "skeleton"
        asynchronous: true
        sourceComponent: MailListSkeleton {
            objectName: "skeleton"
            rows: 9
        }
    }

    // The views that a list shows only now and then (the error view, the bulk bar, the snack
    // bar) are made when first needed, not with the list.
    Loader {
        objectName: "errorStateSlot"
        anchors.centerIn: parent
        width: parent.width
        active: vm.view === "error"
        sourceComponent: ErrorState {
            objectName: "errorState"
            error: vm.error
            onRetry: vm.load()
        }
    }

    Item {
        id: column
        objectName: "listColumn"
        anchors.fill: parent
        visible: vm.view === "list"

        Item {
            id: chipBox
            width: parent.width
            height: visible ? 48 : 0
            visible: vm.filtered
            Rectangle {
                id: filterChip
                objectName: "filterChip"
                x: 16
                y: 8
                height: 32
                width: chipLabel.implicitWidth + 12 + 6 + 18 + 8
                radius: Theme.chipRadius
                color: Theme.chipSelected
                border.width: 1
                border.color: Theme.chipSide
                StyledText {
                    id: chipLabel
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    textStyle: AppTypography.chipSelectedLabel
                    text: vm.filterLabel
                }
                Item {
                    objectName: "filterChipClear"
                    x: chipLabel.x + chipLabel.implicitWidth + 2
                    width: 30
                    height: parent.height
                    Accessible.role: Accessible.Button
                    Accessible.name: I18n.l.mailAllMessages
                    Accessible.onPressAction: vm.setFilter(MailFilter.All)
                    AppIcon {
                        anchors.centerIn: parent
                        name: "cancel_rounded"
                        size: 18
                        color: AppColors.accent
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: vm.setFilter(MailFilter.All)
                    }
                }
            }
        }

        Item {
            id: bannerBox
            y: chipBox.height
            width: parent.width
            visible: vm.hasError && vm.count > 0
            height: visible ? banner.height + 16 : 0
            ErrorBanner {
                id: banner
                objectName: "errorBanner"
                x: 12
                y: 8
                width: parent.width - 24
                message: vm.errorText
                tone: "danger"
            }
        }

        Item {
            id: body
            y: bannerBox.y + bannerBox.height
            width: parent.width
            height: Math.max(0, bulkBar.y - y)
            clip: true

            Loader {
                objectName: "watermark"
                anchors.fill: parent
                active: screen.watermark !== null && vm.count === 0 && !vm.filtered
                sourceComponent: screen.watermark
            }

            ListView {
                id: list
                objectName: "mailList"
                anchors.fill: parent
                model: vm.rows
                reuseItems: true
                focus: true
                activeFocusOnTab: true
                keyNavigationEnabled: false
                highlightFollowsCurrentItem: false
                boundsBehavior: Flickable.DragOverBounds
                flickableDirection: Flickable.VerticalFlick
                currentIndex: -1

                delegate: MailListEntry {
                    id: entry
                    outgoing: vm.isOutgoing
                    selecting: vm.selecting
                    swipeable: !vm.selecting && !vm.isTrash
                    openingKeys: screen.openingKeys
                    highlighted: ListView.isCurrentItem && list.activeFocus
                    onTapped: {
                        list.currentIndex = index
                        list.forceActiveFocus()
                        screen.activate(index, "tap")
                    }
                    onLongPressed: {
                        list.currentIndex = index
                        list.forceActiveFocus()
                        screen.activate(index, "select")
                    }
                    onAttachmentTapped: (attachment) => {
                        if (!vm.selecting)
                            screen.attachmentOpenRequested(String(message.folderId), uid, attachment)
                    }
                    onSwiped: (target) => screen.swipe(entry, uid, target)
                }

                header: vm.count === 0 ? emptyView : null
                footer: vm.count > 0 ? footerView : null

                onContentYChanged: screen.loadMoreIfNear()
                onDragEnded: if (verticalOvershoot < -screen.pullDistance) screen.refresh()

                Keys.onUpPressed: step(-1)
                Keys.onDownPressed: step(1)
                Keys.onPressed: (event) => {
                    if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                        if (!event.isAutoRepeat)
                            screen.activate(currentIndex, "tap")
                        event.accepted = true
                    } else if (event.key === Qt.Key_Space) {
                        if (!event.isAutoRepeat)
                            screen.activate(currentIndex, "select")
                        event.accepted = true
                    } else if (event.key === Qt.Key_Delete) {
                        if (currentItem && currentItem.swipeable)
                            currentItem.dismiss("trash")
                        event.accepted = true
                    }
                }
                function step(by) {
                    if (count === 0)
                        return
                    currentIndex = Math.max(0, Math.min(count - 1, currentIndex < 0 ? 0 : currentIndex + by))
                    positionViewAtIndex(currentIndex, ListView.Contain)
                }
            }

            Item {
                id: pullMark
                objectName: "pullIndicator"
                width: 36
                height: 36
                x: (parent.width - width) / 2
                y: screen.refreshing ? 16 : Math.min(-list.verticalOvershoot, screen.pullDistance + 24) - height
                visible: screen.refreshing || list.verticalOvershoot < -4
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
                    rotation: screen.refreshing ? 0 : Math.min(1, -list.verticalOvershoot / screen.pullDistance) * 270
                }
            }
        }

        Loader {
            id: bulkBar
            objectName: "bulkBarSlot"
            width: parent.width
            y: parent.height - height
            height: item ? item.implicitHeight : 0
            active: vm.selecting
            sourceComponent: MailBulkBar {
                objectName: "bulkBar"
                count: vm.selectedCount
                anyUnread: vm.anyUnreadSelected
                onCloseRequested: vm.clearSelection()
                onMarkRequested: vm.markSelected()
                onArchiveRequested: {
                    const n = vm.selectedCount
                    screen.bulk(vm.archiveSelected(), I18n.l.doneArchivedCount(n))
                }
                onSpamRequested: screen.bulk(vm.moveSelected("spam"), I18n.l.mailMarkedSpam)
                onDeleteRequested: {
                    const n = vm.selectedCount
                    screen.bulk(vm.moveSelected("trash"), I18n.l.doneTrashedCount(n))
                }
            }
        }
    }

    Component {
        id: emptyView
        Item {
            width: list.width
            height: list.height
            EmptyState {
                objectName: "emptyState"
                y: (screen.Window.height > 0 ? screen.Window.height : screen.height) * 0.16
                width: parent.width
                title: vm.filtered ? I18n.l.mailEmptyFiltered(vm.filterLabel) : I18n.l.mailEmpty
                icon: vm.filtered ? "search_off_rounded" : "inbox_rounded"
                message: vm.filtered ? "" : I18n.l.mailEmptyHint
                action: vm.filtered ? allMessagesButton : null
            }
        }
    }
    Component {
        id: allMessagesButton
        SovraTextButton {
            objectName: "allMessagesButton"
            text: I18n.l.mailAllMessages
            onClicked: vm.setFilter(MailFilter.All)
        }
    }
    Component {
        id: footerView
        Item {
            objectName: "listFooter"
            width: list.width
            // Free space below the last row.
            height: 56 + 48
            SovraSpinner {
                objectName: "footerSpinner"
                y: 16
                anchors.horizontalCenter: parent.horizontalCenter
                width: 20
                height: 20
                visible: vm.loadingMore
                color: AppColors.textMuted
            }
            StyledText {
                objectName: "footerCount"
                y: 18
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                visible: !vm.loadingMore && !vm.hasMore
                textStyle: AppTypography.meta
                text: I18n.l.mailCount(vm.count)
            }
        }
    }

    LazySnackBar {
        id: snackBar
        host: screen
    }

    MailFilterSheet {
        id: filterSheet
        onPicked: (filter) => vm.setFilter(filter)
    }
}
