import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Compose
import Sovra.Mail
import Sovra.Contacts

// Where the person sheet opens: `showPersonSheet(address)` shows it as a dialog on a
// window at least 1000 px wide (at most 420 by 640), else as a bottom sheet of 92 % of the
// window's height, and `sheetClosed` follows once it has closed. The pages it leads to (a
// compose page, a person's mails, the messages opened from them) go onto `stack`; a
// reader opened there shows the sheet again for the people it names.
Item {
    id: host
    objectName: "personSheetHost"

    /// The page stack (a StackView) the sheet's pages go on.
    property Item stack: null
    readonly property alias panel: panel
    /// The person shown (a MailAddress), or undefined.
    property var address

    signal sheetClosed()

    function showPersonSheet(person) {
        if (!person || !person.email)
            return
        if (panel.isOpen)
            panel.close()
        host.address = person
        panel.open()
    }
    function close() {
        panel.close()
    }
    /// A text on the snack bar over the window (over the sheet while it shows).
    function showMessage(text) {
        if (!host._bar) {
            const overlay = T.Overlay.overlay
            if (!overlay)
                return
            host._bar = barComponent.createObject(overlay, { objectName: "personSheetSnack", z: 2000 })
        }
        host._bar.show(text)
    }

    property Item _bar: null
    readonly property Component barComponent: Component { SovraSnackBar {} }

    function _write(email) {
        panel.close()
        ComposeNavigator.openCompose("fresh", undefined, email, "", { stack: host.stack })
    }
    function _openMails(query, scope, title) {
        panel.close()
        if (!host.stack)
            return
        const page = host.stack.push(mailsPage, { query: query, scope: scope, title: title })
        if (page)
            page.openRequested.connect(host._openMessage)
    }
    function _openMessage(ref) {
        if (host.stack)
            host.stack.push(messagePage, { ref: ref })
    }

    AdaptivePanel {
        id: panel
        maxWidth: 420
        maxHeight: 640
        sheetHeightRatio: 0.92
        sheetRadius: 18
        content: Component {
            PersonSheet {
                address: host.address
                dialog: panel.shownAs === "dialog"
                shown: panel.isOpen
                onCloseRequested: panel.close()
                onWriteRequested: (email) => host._write(email)
                onMailsRequested: (query, scope, title) => host._openMails(query, scope, title)
                onMessage: (text) => host.showMessage(text)
            }
        }
        onClosedWith: host.sheetClosed()
        onDismissed: host.sheetClosed()
    }

    Component {
        id: mailsPage
        PersonMailsPage {}
    }
    Component {
        id: messagePage
        MessageScreen {
            onComposeRequested: (mode, message, recipient, ownAddress) =>
                ComposeNavigator.openCompose(mode, message, recipient, ownAddress, { stack: host.stack })
            onPersonRequested: (address) => host.showPersonSheet(address)
        }
    }
}
