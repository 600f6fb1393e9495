import QtQuick
import QtQuick.Window
import Sovra
import Sovra.Mail

// The rows of a mail list's column: the list of entries (pull to refresh, further pages
// near the end, the keyboard), the empty view with the watermark behind it, the footer
// with the spinner or the count, and the pull mark.
FocusScope {
    id: listBody
    /// The list's view model.
    required property MailList mailList
    property Component watermark
    property list<string> openingKeys: []
    readonly property alias list: list
    /// How far the list must be pulled past its top to refresh.
    readonly property real pullDistance: 72

    signal attachmentOpenRequested(string folderId, var uid, var attachment)
    /// The list was pulled far enough past its top.
    signal refreshRequested()

    clip: true

    /// Puts the swiped row of `uid` back in its place (its move was refused).
    function putBack(uid) {
        const item = list.itemAtIndex(listBody.mailList.rows.indexOf(String(uid)))
        if (item)
            item.resetSwipe()
    }

    function loadMoreIfNear() {
        if (listBody.mailList.count === 0 || !listBody.mailList.hasMore || listBody.mailList.loadingMore)
            return
        const maxY = list.originY + list.contentHeight - list.height
        if (maxY - list.contentY < 600)
            listBody.mailList.loadMore()
    }

    Loader {
        objectName: "watermark"
        anchors.fill: parent
        active: listBody.watermark !== null && listBody.mailList.count === 0 && !listBody.mailList.filtered
        sourceComponent: listBody.watermark
    }

    ListView {
        id: list
        objectName: "mailList"
        anchors.fill: parent
        model: listBody.mailList.rows
        reuseItems: true
        focus: true
        activeFocusOnTab: true
        keyNavigationEnabled: false
        highlightFollowsCurrentItem: false
        boundsBehavior: Flickable.DragOverBounds
        flickableDirection: Flickable.VerticalFlick
        currentIndex: -1
        /// The focus came from a tap (no ring) rather than from the keyboard.
        property bool byPointer: false
        Accessible.role: Accessible.List
        Accessible.name: I18n.l.navMail
        // Reached by Tab: the first row is the current one, with the ring.
        onActiveFocusChanged: {
            if (!activeFocus)
                byPointer = false
            else if (currentIndex < 0 && count > 0)
                currentIndex = 0
        }

        delegate: MailListEntry {
            outgoing: listBody.mailList.isOutgoing
            selecting: listBody.mailList.selecting
            swipeable: !listBody.mailList.selecting && !listBody.mailList.isTrash
            openingKeys: listBody.openingKeys
            highlighted: ListView.isCurrentItem && list.activeFocus && !list.byPointer
            onTapped: list.activate(index, MailList.Open)
            onLongPressed: list.activate(index, MailList.Select)
            onAttachmentTapped: (attachment) => {
                if (!listBody.mailList.selecting)
                    listBody.attachmentOpenRequested(String(message.folderId), uid, attachment)
            }
            onSwiped: (target) => listBody.mailList.moveOne(uid, target)
        }

        header: listBody.mailList.count === 0 ? emptyView : null
        footer: listBody.mailList.count > 0 ? footerView : null

        onContentYChanged: listBody.loadMoreIfNear()
        onDragEnded: if (verticalOvershoot < -listBody.pullDistance) listBody.refreshRequested()

        Keys.onUpPressed: step(-1)
        Keys.onDownPressed: step(1)
        Keys.onPressed: (event) => {
            byPointer = false
            if (event.key === Qt.Key_Home || event.key === Qt.Key_End) {
                step(event.key === Qt.Key_Home ? -count : count)
                event.accepted = true
            } else if (event.key === Qt.Key_PageUp || event.key === Qt.Key_PageDown) {
                const rows = Math.max(1, Math.floor(height / Math.max(1, currentItem ? currentItem.height : 88)) - 1)
                step(event.key === Qt.Key_PageUp ? -rows : rows)
                event.accepted = true
            } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                if (!event.isAutoRepeat)
                    listBody.mailList.activate(currentIndex, MailList.Open)
                event.accepted = true
            } else if (event.key === Qt.Key_Space) {
                if (!event.isAutoRepeat)
                    listBody.mailList.activate(currentIndex, MailList.Select)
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
            byPointer = true
            listBody.mailList.activate(index, how)
        }
        function step(by) {
            byPointer = false
            if (count === 0)
                return
            currentIndex = Math.max(0, Math.min(count - 1, currentIndex < 0 ? 0 : currentIndex + by))
            positionViewAtIndex(currentIndex, ListView.Contain)
        }
    }

    Item {
        objectName: "pullIndicator"
        readonly property bool refreshing: listBody.mailList.refreshing
        width: 36
        height: 36
        x: (parent.width - width) / 2
        y: refreshing ? 16 : Math.min(-list.verticalOvershoot, listBody.pullDistance + 24) - height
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
            rotation: parent.refreshing ? 0 : Math.min(1, -list.verticalOvershoot / listBody.pullDistance) * 270
        }
    }

    Component {
        id: emptyView
        Item {
            width: list.width
            height: list.height
            EmptyState {
                objectName: "emptyState"
                y: (listBody.Window.height > 0 ? listBody.Window.height : listBody.height) * 0.16
                width: parent.width
                title: listBody.mailList.filtered ? I18n.l.mailEmptyFiltered(listBody.mailList.filterLabel) : I18n.l.mailEmpty
                icon: listBody.mailList.filtered ? "search_off_rounded" : "inbox_rounded"
                message: listBody.mailList.filtered ? "" : I18n.l.mailEmptyHint
                action: listBody.mailList.filtered ? allMessagesButton : null
            }
        }
    }
    Component {
        id: allMessagesButton
        SovraTextButton {
            objectName: "allMessagesButton"
            Accessible.name: text
            text: I18n.l.mailAllMessages
            onClicked: listBody.mailList.setFilter(MailFilter.All)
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
                visible: listBody.mailList.loadingMore
                color: AppColors.textMuted
            }
            StyledText {
                objectName: "footerCount"
                y: 18
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                visible: !listBody.mailList.loadingMore && !listBody.mailList.hasMore
                textStyle: AppTypography.meta
                text: I18n.l.mailCount(listBody.mailList.count)
            }
        }
    }
}
