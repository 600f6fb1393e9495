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
    id: sheetHost
    objectName: "personSheetHost"

    /// The page stack (a StackView) the sheet's pages go on.
    property Item stack: null
    readonly property alias panel: panel
    /// The person shown (an empty address before the first).
    property mailAddress address

    signal sheetClosed()

    function showPersonSheet(person) {
        if (!person || !person.email)
            return
        if (panel.isOpen)
            panel.close()
        sheetHost.address = person
        panel.open()
    }
    function close() {
        panel.close()
    }
    /// A text on the snack bar over the window (over the sheet while it shows).
    function showMessage(text) {
        if (!sheetHost._bar) {
            const overlay = T.Overlay.overlay
            if (!overlay)
                return
            sheetHost._bar = barComponent.createObject(overlay, { objectName: "personSheetSnack", z: 2000 })
        }
        sheetHost._bar.show(text)
    }

    property Item _bar: null
    readonly property Component barComponent: Component { SovraSnackBar {} }

    function _write(email) {
        panel.close()
        ComposeNavigator.openCompose("fresh", undefined, email, "", { stack: sheetHost.stack })
    }
    function _openMails(query, scope, title) {
        panel.close()
        if (!sheetHost.stack)
            return
        const page = sheetHost.stack.push(mailsPage, { query: query, scope: scope, title: title })
        if (page)
            page.openRequested.connect(sheetHost._openMessage)
    }
    function _openMessage(ref) {
        if (sheetHost.stack)
            sheetHost.stack.push(messagePage, { ref: ref })
    }

    AdaptivePanel {
        id: panel
        maxWidth: 420
        maxHeight: 640
        sheetHeightRatio: 0.92
        sheetRadius: 18
        content: Component {
            PersonSheet {
                address: sheetHost.address
                dialog: panel.shownAs === PanelForm.Dialog
                shown: panel.isOpen
                onCloseRequested: panel.close()
                onWriteRequested: (email) => sheetHost._write(email)
                onMailsRequested: (query, scope, title) => sheetHost._openMails(query, scope, title)
                onMessage: (text) => sheetHost.showMessage(text)
            }
        }
        onClosedWith: sheetHost.sheetClosed()
        onDismissed: sheetHost.sheetClosed()
    }

    Component {
        id: mailsPage
        PersonMailsScreen {}
    }
    Component {
        id: messagePage
        MessageScreen {
            onComposeRequested: (mode, message, recipient, ownAddress) =>
                ComposeNavigator.openCompose(mode, message, recipient, ownAddress, { stack: sheetHost.stack })
            onPersonRequested: (address) => sheetHost.showPersonSheet(address)
        }
    }
}
