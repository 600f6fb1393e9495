import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Mail

// The reader of one message: its bar (star, archive, delete, more), the message itself
// (ReaderContent), and the reply bar. The wide inbox embeds it with `onClose`; elsewhere it
// is a page of a StackView and closing leaves the page.
//
// Compose pages and the person sheet belong to other parts of the client: the screen asks
// for them through `composeRequested` and `personRequested`.
Rectangle {
    id: screen
    objectName: "messageScreen"
    AccountBound.closes: true
    FirstContent.shows: reader.present ? FirstContent.Message : FirstContent.None

    /// The message, and the list it was opened from.
    property messageRef ref
    /// Given by an embedding layout: no back button, and closing calls it.
    // A function given by the layout (a QML property cannot be typed as one).
    property var onClose: null
    /// Where texts are shown (anything with show(text) and hide()); the screen's own snack
    /// bar when none is given. A host that outlives the reader shows texts after it closed.
    property QtObject snackHost: null
    /// Where the messages of the conversation open as pages when the screen is not itself a
    /// page (the reading pane of the wide inbox): a StackView.
    property T.StackView pageStack: null

    /// mode: "reply", "replyAll", "forward" or "fresh"; message: the MessageDetail replied
    /// to or forwarded (undefined for "fresh"); recipient: the first address of a fresh page.
    signal composeRequested(string mode, var message, string recipient, string ownAddress)
    /// A person to show: a MailAddress.
    signal personRequested(var address)
    /// Closing without `onClose` and outside a StackView.
    signal closeRequested()

    property bool expanded: false
    readonly property alias reader: reader

    color: AppColors.background
    focus: true

    MessageReaderModel {
        id: reader
        ref: screen.ref
        onMailtoRequested: function (recipient) {
            screen.composeRequested("fresh", undefined, recipient, "")
        }
        // The message belongs to the mailbox that was active when it was opened.
        onIdentityGone: screen.leave()
    }
    AttachmentOpener { id: opener }

    function host() {
        return snackHost ? snackHost : ownSnack
    }
    function close() {
        if (typeof onClose === "function")
            onClose()
        else if (T.StackView.view)
            T.StackView.view.pop()
        else
            closeRequested()
    }
    /// Closes the reader once its identity has gone: a page leaves with the pages over it.
    function leave() {
        if (typeof onClose === "function")
            onClose()
        else if (T.StackView.view)
            T.StackView.view.leavePage(screen)
        else
            closeRequested()
    }
    // The answers below come only while the reader lives: the view model drops later ones.
    function moveTo(destination, doneText) {
        var h = host()
        reader.move(destination).then(function (result) {
            if (result.ok) {
                screen.close()
                h.hide()
                h.show(doneText)
            } else if (result.hasError) {
                h.show(result.error.message)
            }
        })
    }
    function markUnread() {
        // Closed also when the change failed: the failure waits in the message's state for
        // the next time it is opened.
        reader.markUnread().then(function () { screen.close() })
    }
    function compose(mode) {
        composeRequested(mode, reader.message, "", reader.ownAddress)
    }
    function openAttachment(attachment) {
        var h = host()
        opener.open(attachment, reader.ref.folderId, reader.ref.uid).then(function (result) {
            if (result.hasError)
                h.show(result.error.message)
        })
    }
    function openThreadEntry(entry) {
        // A page over this reader, with a way back to it.
        var view = T.StackView.view ? T.StackView.view : pageStack
        if (view) {
            // By address: a screen cannot hold a component of its own type.
            var page = view.push(Qt.resolvedUrl("MessageScreen.qml"),
                                 { ref: reader.refFor(entry), snackHost: screen.snackHost })
            if (page) {
                page.composeRequested.connect(screen.composeRequested)
                page.personRequested.connect(screen.personRequested)
            }
        }
    }

    Keys.onEscapePressed: close()

    ReaderTopBar {
        id: bar
        width: parent.width
        reader: reader
        canGoBack: typeof screen.onClose !== "function"
        onBackRequested: screen.close()
        onMoveRequested: (destination, doneText) => screen.moveTo(destination, doneText)
        onUnreadRequested: screen.markUnread()
    }

    ReaderContent {
        anchors.top: bar.bottom
        anchors.bottom: replyBar.visible ? replyBar.top : parent.bottom
        width: parent.width
        reader: reader
        opener: opener
        expanded: screen.expanded
        onExpandedChanged: screen.expanded = expanded
        onPersonRequested: (address) => screen.personRequested(address)
        onAttachmentActivated: (attachment) => screen.openAttachment(attachment)
        onThreadEntryActivated: (entry) => screen.openThreadEntry(entry)
    }

    ReaderReplyBar {
        id: replyBar
        anchors.bottom: parent.bottom
        width: parent.width
        reader: reader
        onComposeRequested: (mode) => screen.compose(mode)
    }

    SovraSnackBar { id: ownSnack; objectName: "readerSnack" }
}
