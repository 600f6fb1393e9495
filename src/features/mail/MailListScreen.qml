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
    FirstContent.onOpenFirst: vm.activate(0, MailList.Open)

    /// The mailbox family key: a folder id, or "inbox".
    property string folder: "inbox"
    /// Keys ("{folder id}:{uid}:{attachment id}") of the attachments being opened.
    property list<string> openingKeys: []
    /// Drawn behind the empty view of the unfiltered list.
    property Component watermark: Component { AzMapWatermark {} }
    readonly property alias mailList: vm
    readonly property alias listView: rowsView.list
    /// Pull to refresh (or F5) is waiting for its first page.
    readonly property bool refreshing: vm.refreshing

    /// A row was tapped outside the selection: open this message (its list key is this
    /// list's folder).
    signal openRequested(messageRef ref)
    /// An attachment chip was tapped: open this Attachment of the message.
    signal attachmentOpenRequested(string folderId, var uid, var attachment)
    /// Messages of these uids were moved out of this list.
    signal messagesLeft(var uids)

    // What the list's actions came to. The view model sends these only while it lives, so
    // an answer that arrives after the screen went away reaches nothing.
    MailList {
        id: vm
        folder: screen.folder
        onOpened: (ref) => screen.openRequested(ref)
        onMoved: (uid, target) => screen.snack(
                     target === MailMove.Archive ? I18n.l.mailMovedToArchive : I18n.l.mailMovedToTrash,
                     function () { vm.undoMove(uid, target) })
        onMoveRefused: (uid) => rowsView.putBack(uid)
        onLeft: (uids) => screen.messagesLeft(uids)
        onBulkMoved: (target, count) => screen.snack(
                         target === MailMove.Archive ? I18n.l.doneArchivedCount(count)
                         : target === MailMove.Spam ? I18n.l.mailMarkedSpam
                         : I18n.l.doneTrashedCount(count))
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
        vm.refreshShown()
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
        active: vm.view === MailList.Skeleton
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
        active: vm.view === MailList.Error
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
        visible: vm.view === MailList.List

        MailFilterChip {
            id: chipBox
            width: parent.width
            label: vm.filterLabel
            visible: vm.filtered
            onCleared: vm.setFilter(MailFilter.All)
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

        MailListRows {
            id: rowsView
            y: bannerBox.y + bannerBox.height
            width: parent.width
            height: Math.max(0, bulkBar.y - y)
            focus: true
            mailList: vm
            watermark: screen.watermark
            openingKeys: screen.openingKeys
            onAttachmentOpenRequested: (folderId, uid, attachment) =>
                                       screen.attachmentOpenRequested(folderId, uid, attachment)
            onRefreshRequested: screen.refresh()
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
                onArchiveRequested: vm.archiveSelected()
                onSpamRequested: vm.moveSelected(MailMove.Spam)
                onDeleteRequested: vm.moveSelected(MailMove.Trash)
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
