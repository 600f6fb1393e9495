import QtQuick
import QtQuick.Window
import Sovra
import Sovra.Mail

// The rows of a mail list's column: the list of entries (pull to refresh, further pages
// near the end, the keyboard), the empty view with the watermark behind it, the footer
// with the spinner or the count, and the pull mark.
FocusScope {
    id: body
    /// The list's view model (MailList).
    required property MailList vm
    property Component watermark
    property var openingKeys: []
    readonly property alias list: list
    /// How far the list must be pulled past its top to refresh.
    readonly property real pullDistance: 72

    signal attachmentOpenRequested(string folderId, var uid, var attachment)
    /// The list was pulled far enough past its top.
    signal refreshRequested()

    clip: true

    /// Puts the swiped row of `uid` back in its place (its move was refused).
    function putBack(uid) {
        const item = list.itemAtIndex(vm.rows.indexOf(String(uid)))
        if (item)
            item.resetSwipe()
    }

    function loadMoreIfNear() {
        if (vm.count === 0 || !vm.hasMore || vm.loadingMore)
            return
        const maxY = list.originY + list.contentHeight - list.height
        if (maxY - list.contentY < 600)
            vm.loadMore()
    }

    Loader {
        objectName: "watermark"
        anchors.fill: parent
        active: body.watermark !== null && body.vm.count === 0 && !body.vm.filtered
        sourceComponent: body.watermark
    }

    ListView {
        id: list
        objectName: "mailList"
        anchors.fill: parent
        model: body.vm.rows
        reuseItems: true
        focus: true
        activeFocusOnTab: true
        keyNavigationEnabled: false
        highlightFollowsCurrentItem: false
        boundsBehavior: Flickable.DragOverBounds
        flickableDirection: Flickable.VerticalFlick
        currentIndex: -1

        delegate: MailListEntry {
            outgoing: body.vm.isOutgoing
            selecting: body.vm.selecting
            swipeable: !body.vm.selecting && !body.vm.isTrash
            openingKeys: body.openingKeys
            highlighted: ListView.isCurrentItem && list.activeFocus
            onTapped: list.activate(index, MailList.Open)
            onLongPressed: list.activate(index, MailList.Select)
            onAttachmentTapped: (attachment) => {
                if (!body.vm.selecting)
                    body.attachmentOpenRequested(String(message.folderId), uid, attachment)
            }
            onSwiped: (target) => body.vm.moveOne(uid, target)
        }

        header: body.vm.count === 0 ? emptyView : null
        footer: body.vm.count > 0 ? footerView : null

        onContentYChanged: body.loadMoreIfNear()
        onDragEnded: if (verticalOvershoot < -body.pullDistance) body.refreshRequested()

        Keys.onUpPressed: step(-1)
        Keys.onDownPressed: step(1)
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                if (!event.isAutoRepeat)
                    body.vm.activate(currentIndex, MailList.Open)
                event.accepted = true
            } else if (event.key === Qt.Key_Space) {
                if (!event.isAutoRepeat)
                    body.vm.activate(currentIndex, MailList.Select)
                event.accepted = true
            } else if (event.key === Qt.Key_Delete) {
                if (currentItem && currentItem.swipeable)
                    currentItem.dismiss(MailMove.Trash)
                event.accepted = true
            }
        }
        /// A row tapped or held: it becomes the current row of the focused list.
        function activate(index, how) {
            currentIndex = index
            forceActiveFocus()
            body.vm.activate(index, how)
        }
        function step(by) {
            if (count === 0)
                return
            currentIndex = Math.max(0, Math.min(count - 1, currentIndex < 0 ? 0 : currentIndex + by))
            positionViewAtIndex(currentIndex, ListView.Contain)
        }
    }

    Item {
        objectName: "pullIndicator"
        readonly property bool refreshing: body.vm.refreshing
        width: 36
        height: 36
        x: (parent.width - width) / 2
        y: refreshing ? 16 : Math.min(-list.verticalOvershoot, body.pullDistance + 24) - height
        visible: refreshing || list.verticalOvershoot < -4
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
            running: parent.refreshing
            rotation: parent.refreshing ? 0 : Math.min(1, -list.verticalOvershoot / body.pullDistance) * 270
        }
    }

    Component {
        id: emptyView
        Item {
            width: list.width
            height: list.height
            EmptyState {
                objectName: "emptyState"
                y: (body.Window.height > 0 ? body.Window.height : body.height) * 0.16
                width: parent.width
                title: body.vm.filtered ? I18n.l.mailEmptyFiltered(body.vm.filterLabel) : I18n.l.mailEmpty
                icon: body.vm.filtered ? "search_off_rounded" : "inbox_rounded"
                message: body.vm.filtered ? "" : I18n.l.mailEmptyHint
                action: body.vm.filtered ? allMessagesButton : null
            }
        }
    }
    Component {
        id: allMessagesButton
        SovraTextButton {
            objectName: "allMessagesButton"
            text: I18n.l.mailAllMessages
            onClicked: body.vm.setFilter("all")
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
                visible: body.vm.loadingMore
                color: AppColors.textMuted
            }
            StyledText {
                objectName: "footerCount"
                y: 18
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                visible: !body.vm.loadingMore && !body.vm.hasMore
                textStyle: AppTypography.meta
                text: I18n.l.mailCount(body.vm.count)
            }
        }
    }
}
