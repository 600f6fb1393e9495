import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Mail

// The reader of one message: actions (star, archive, delete, more), the subject, the
// sender and recipients, the remote-image gate, the body, the attachments, the rest of the
// conversation, and the reply bar. The wide inbox embeds it with `onClose`; elsewhere it
// is a page of a StackView and closing leaves the page.
//
// Compose pages and the person sheet belong to other parts of the client: the screen asks
// for them through `composeRequested` and `personRequested`.
Rectangle {
    id: screen
    objectName: "messageScreen"
    FirstContent.shows: reader.present ? FirstContent.Message : FirstContent.None

    property double uid: 0
    property string folderId: ""
    /// The folder of the list the reader was opened from, when the message lies in it.
    property string listRef: ""
    /// Given by an embedding layout: no back button, and closing calls it.
    property var onClose: null
    /// Where texts are shown (anything with show(text) and hide()); the screen's own snack
    /// bar when none is given. A host that outlives the reader shows texts after it closed.
    property var snackHost: null
    /// Where the messages of the conversation open as pages when the screen is not itself a
    /// page (the reading pane of the wide inbox): a StackView.
    property var pageStack: null

    /// mode: "reply", "replyAll", "forward" or "fresh"; message: the MessageDetail replied
    /// to or forwarded (undefined for "fresh"); recipient: the first address of a fresh page.
    signal composeRequested(string mode, var message, string recipient, string ownAddress)
    /// A person to show: a MailAddress.
    signal personRequested(var address)
    /// Closing without `onClose` and outside a StackView.
    signal closeRequested()

    property bool expanded: false
    property bool alive: true
    /// The identity changed while this page was covered: it closes once it is shown again.
    property bool leavePending: false
    readonly property alias reader: reader

    color: AppColors.background
    focus: true
    Component.onDestruction: alive = false

    MessageReader {
        id: reader
        uid: screen.uid
        folderId: screen.folderId
        listRef: screen.listRef
        onMailtoRequested: function (recipient) {
            if (screen.alive)
                screen.composeRequested("fresh", undefined, recipient, "")
        }
        // The message belongs to the mailbox that was active when it was opened.
        onIdentityGone: screen.leave()
    }
    AttachmentOpener { id: opener }

    function host() {
        return snackHost ? snackHost : ownSnack
    }
    function notify(text) {
        var h = host()
        h.hide()
        h.show(text)
    }
    function close() {
        if (typeof onClose === "function")
            onClose()
        else if (T.StackView.view)
            T.StackView.view.pop()
        else
            closeRequested()
    }
    /// Closes the reader once its identity has gone. A page under other pages (a compose
    /// page, say) closes when it comes back on top, so that only this page leaves.
    function leave() {
        if (!alive)
            return
        if (typeof onClose === "function") {
            onClose()
        } else if (T.StackView.view) {
            if (T.StackView.view.currentItem === screen) {
                leavePending = false
                T.StackView.view.pop()
            } else {
                leavePending = true
            }
        } else {
            closeRequested()
        }
    }
    T.StackView.onActivated: if (leavePending) Qt.callLater(leave)
    function openUrl(url) {
        return reader.openUrl(url)
    }
    function moveTo(target, doneText) {
        var h = host()
        reader.move(target).then(function (result) {
            if (!screen.alive)
                return
            if (result.moved) {
                screen.close()
                h.hide()
                h.show(doneText)
            } else if (result.message) {
                h.show(result.message)
            }
        })
    }
    function compose(mode) {
        composeRequested(mode, reader.message, "", reader.ownAddress)
    }
    function openAttachment(attachment) {
        var h = host()
        opener.open(attachment, reader.folderId, reader.uid).then(function (text) {
            if (text)
                h.show(text)
        })
    }
    function openThreadEntry(entry) {
        var ref = reader.listRefFor(String(entry.folderId))
        // A page over this reader, with a way back to it.
        var view = T.StackView.view ? T.StackView.view : pageStack
        if (view) {
            // By address: a screen cannot hold a component of its own type.
            var page = view.push(Qt.resolvedUrl("MessageScreen.qml"),
                                 { uid: entry.uid, folderId: String(entry.folderId), listRef: ref,
                                   snackHost: screen.snackHost })
            if (page) {
                page.composeRequested.connect(screen.composeRequested)
                page.personRequested.connect(screen.personRequested)
            }
        }
    }

    Keys.onEscapePressed: close()

    SovraAppBar {
        id: bar
        objectName: "readerBar"
        width: parent.width
        leadingIcon: typeof screen.onClose === "function" ? "" : "arrow_back_rounded"
        leadingTooltip: I18n.l.commonBack
        onLeadingClicked: screen.close()

        SovraIconButton {
            objectName: "starButton"
            visible: reader.present
            iconName: reader.starred ? "star_rounded" : "star_border_rounded"
            iconColor: reader.starred ? AppColors.warning : Theme.iconButtonForeground
            tooltip: reader.starred ? I18n.l.msgRemoveStar : I18n.l.msgAddStar
            onClicked: reader.toggleStar()
        }
        SovraIconButton {
            objectName: "archiveButton"
            visible: reader.present
            iconName: "archive_outlined"
            tooltip: I18n.l.mailArchive
            onClicked: screen.moveTo("archive", I18n.l.mailMovedToArchive)
        }
        SovraIconButton {
            objectName: "deleteButton"
            visible: reader.present
            iconName: "delete_outline_rounded"
            tooltip: I18n.l.mailDelete
            onClicked: screen.moveTo("trash", I18n.l.mailMovedToTrash)
        }
        SovraIconButton {
            id: moreButton
            objectName: "moreButton"
            visible: reader.present
            iconName: "more_vert_rounded"
            tooltip: I18n.l.msgMore
            onClicked: moreMenu.open()

            SovraMenu {
                id: moreMenu
                objectName: "moreMenu"
                y: moreButton.height
                SovraMenuItem {
                    objectName: "menuUnread"
                    text: I18n.l.msgMarkUnread
                    iconName: "mark_email_unread_outlined"
                    onTriggered: reader.markUnread().then(function () {
                        // Closed also when the change failed: the failure waits in the
                        // message's state for the next time it is opened.
                        if (screen.alive)
                            screen.close()
                    })
                }
                SovraMenuItem {
                    objectName: "menuSpam"
                    text: I18n.l.msgMarkSpam
                    iconName: "report_outlined"
                    onTriggered: screen.moveTo("spam", I18n.l.mailMarkedSpam)
                }
                SovraMenuItem {
                    objectName: "menuImages"
                    visible: reader.imagesBlocked
                    height: visible ? implicitHeight : 0
                    text: I18n.l.msgShowImages
                    iconName: "image_outlined"
                    onTriggered: reader.allowRemoteImages()
                }
            }
        }
    }

    Item {
        id: content
        anchors.top: bar.bottom
        anchors.bottom: replyBar.visible ? replyBar.top : parent.bottom
        width: parent.width
        clip: true

        MailListSkeleton {
            objectName: "readerSkeleton"
            visible: reader.loading && !reader.present
            width: parent.width
            height: parent.height
            rows: 5
        }

        ErrorState {
            objectName: "readerError"
            visible: !reader.loading && !reader.present
            anchors.fill: parent
            error: reader.openError
            onRetry: reader.reload()
        }

        Flickable {
            id: scroller
            objectName: "readerScroller"
            visible: reader.present
            anchors.fill: parent
            contentWidth: width
            contentHeight: column.implicitHeight + 32
            boundsBehavior: Flickable.StopAtBounds
            focus: true

            function scrollBy(dy) {
                contentY = Math.max(0, Math.min(contentHeight - height, contentY + dy))
            }
            Keys.onUpPressed: scrollBy(-48)
            Keys.onDownPressed: scrollBy(48)
            Keys.onPressed: function (event) {
                if (event.key === Qt.Key_PageDown || (event.key === Qt.Key_Space && !(event.modifiers & Qt.ShiftModifier)))
                    scrollBy(height * 0.9)
                else if (event.key === Qt.Key_PageUp || event.key === Qt.Key_Space)
                    scrollBy(-height * 0.9)
                else if (event.key === Qt.Key_Home)
                    contentY = 0
                else if (event.key === Qt.Key_End)
                    scrollBy(contentHeight)
                else
                    return
                event.accepted = true
            }

            Column {
                id: column
                x: 16
                y: 8
                width: scroller.width - 32
                spacing: 16

                ErrorBanner {
                    objectName: "readerBanner"
                    visible: reader.hasError
                    width: parent.width
                    tone: "danger"
                    message: reader.hasError ? String(reader.error.message) : ""
                }

                StyledText {
                    objectName: "subject"
                    width: parent.width
                    textStyle: AppTypography.screenTitle
                    text: reader.subject
                    wrapMode: Text.Wrap
                }

                MessageHeader {
                    objectName: "header"
                    width: parent.width
                    reader: reader
                    expanded: screen.expanded
                    onExpandedChanged: screen.expanded = expanded
                    onPersonRequested: function (address) {
                        if (address)
                            screen.personRequested(address)
                    }
                }

                // Whole pixels keep the rows below on whole pixels, where hairlines show.
                AppDivider { x: -16; width: scroller.width; height: 1 }

                Rectangle {
                    id: gate
                    objectName: "imagesGate"
                    visible: reader.imagesBlocked
                    width: parent.width
                    height: Math.max(gateRow.implicitHeight, showButton.implicitHeight) + 8
                    radius: 8
                    color: AppColors.surfaceSunken
                    Row {
                        id: gateRow
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - x - showButton.width - 8
                        spacing: 10
                        AppIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "hide_image_outlined"
                            size: 20
                            color: AppColors.textSecondary
                        }
                        StyledText {
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 30
                            textStyle: AppTypography.rowSubtitle
                            color: AppColors.textSecondary
                            text: I18n.l.msgImagesBlocked
                            wrapMode: Text.Wrap
                        }
                    }
                    SovraTextButton {
                        id: showButton
                        objectName: "showImagesButton"
                        anchors.right: parent.right
                        anchors.rightMargin: 4
                        anchors.verticalCenter: parent.verticalCenter
                        text: I18n.l.msgShow
                        onClicked: reader.allowRemoteImages()
                    }
                }

                MailBodyView {
                    id: bodyView
                    objectName: "bodyView"
                    width: parent.width
                    html: reader.bodyHtml
                    plainText: reader.bodyText
                    needsLightBg: reader.needsLightBg
                    remoteImages: reader.remoteImages
                    pictures: reader.pictures
                    onOpenUrl: screen.openUrl
                }

                Column {
                    objectName: "attachmentSection"
                    visible: reader.attachments.count > 0
                    x: -16
                    width: scroller.width
                    AppDivider { width: parent.width; height: 1 }
                    SectionHeader {
                        width: parent.width
                        title: I18n.l.msgAttachments(reader.attachments.count)
                    }
                    Repeater {
                        model: reader.attachments
                        Column {
                            id: attachmentItem
                            required property int index
                            required property var record
                            required property string key
                            readonly property string openKey: opener.keyOf(reader.folderId, reader.uid, key)
                            width: parent.width
                            ReaderAttachmentRow {
                                width: parent.width
                                attachment: attachmentItem.record
                                iconName: reader.iconFor(attachmentItem.record.mime, String(attachmentItem.record.name))
                                sizeText: reader.sizeText(attachmentItem.record.size)
                                busy: opener.busyKeys.indexOf(attachmentItem.openKey) >= 0
                                onActivated: screen.openAttachment(attachmentItem.record)
                            }
                            AppDivider {
                                visible: attachmentItem.index < reader.attachments.count - 1
                                width: parent.width
                                indent: 16
                            }
                        }
                    }
                }

                Column {
                    objectName: "threadSection"
                    visible: reader.threadCount >= 2 && reader.thread.count > 0
                    x: -16
                    width: scroller.width
                    AppDivider { width: parent.width; height: 1 }
                    SectionHeader {
                        width: parent.width
                        title: I18n.l.msgThread(reader.threadCount)
                    }
                    Repeater {
                        model: reader.thread
                        Column {
                            id: threadItem
                            required property var record
                            width: parent.width
                            ReaderThreadRow {
                                width: parent.width
                                entry: threadItem.record
                                dateText: reader.listDate(threadItem.record.date)
                                onActivated: screen.openThreadEntry(threadItem.record)
                            }
                            AppDivider { width: parent.width; indent: 16 }
                        }
                    }
                }
            }
        }
    }

    // Reply, reply to all (only with more than one recipient) and forward.
    Rectangle {
        id: replyBar
        objectName: "replyBar"
        visible: reader.present
        anchors.bottom: parent.bottom
        width: parent.width
        height: visible ? 64 : 0
        color: AppColors.surface

        Rectangle {
            width: parent.width
            height: 1
            color: AppColors.border
        }

        component ReplyAction: Item {
            id: action
            property string iconName
            property string label
            signal activated()
            height: parent ? parent.height : 64
            Accessible.role: Accessible.Button
            Accessible.name: label
            activeFocusOnTab: true
            Keys.onReturnPressed: activated()
            Keys.onSpacePressed: activated()
            Ink {
                hovered: actionMouse.containsMouse
                pressed: actionMouse.pressed
                focused: action.activeFocus
            }
            Column {
                anchors.centerIn: parent
                spacing: 2
                AppIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: action.iconName
                    size: 22
                    color: AppColors.textSecondary
                }
                StyledText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(implicitWidth, action.width - 8)
                    textStyle: AppTypography.meta
                    color: AppColors.textSecondary
                    text: action.label
                    elide: Text.ElideRight
                }
            }
            MouseArea {
                id: actionMouse
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: action.activated()
            }
        }

        Row {
            id: actions
            y: 1
            width: parent.width
            height: parent.height - 1
            readonly property int count: reader.canReplyAll ? 3 : 2
            ReplyAction {
                objectName: "replyButton"
                width: actions.width / actions.count
                iconName: "reply_rounded"
                label: I18n.l.msgReply
                onActivated: screen.compose("reply")
            }
            ReplyAction {
                objectName: "replyAllButton"
                visible: reader.canReplyAll
                width: visible ? actions.width / actions.count : 0
                iconName: "reply_all_rounded"
                label: I18n.l.msgReplyAll
                onActivated: screen.compose("replyAll")
            }
            ReplyAction {
                objectName: "forwardButton"
                width: actions.width / actions.count
                iconName: "forward_rounded"
                label: I18n.l.msgForward
                onActivated: screen.compose("forward")
            }
        }
    }

    SovraSnackBar { id: ownSnack; objectName: "readerSnack" }
}
