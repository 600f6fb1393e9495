import QtQuick
import QtTest
import QtQuick.Controls
import Sovra
import Sovra.Inbox
import Sovra.Mail

// The folder drawer against the stand-in: its rows and what a tap does, "My folders",
// the failure view with its retry, adding a mailbox, and emptying the trash (the question,
// the request, the cache, the snack bar).
Item {
    id: page
    width: 320
    height: 860

    property var picked: []

    Component {
        id: drawerComp
        FolderDrawer {
            width: page.width
            height: page.height
            folder: "inbox"
            filter: MailFilter.All
            snackHost: snack
            onFolderPicked: (id) => page.picked.push("folder:" + id)
            onFilterPicked: (f) => page.picked.push("filter:" + f)
        }
    }
    SovraSnackBar { id: snack }

    TestCase {
        name: "FolderDrawer"
        when: windowShown

        function init() {
            verify(Inbox.start(["nurlan@nurlan-tikinti.az"]))
            page.picked = []
            snack.hide()
        }
        function make() {
            var drawer = createTemporaryObject(drawerComp, page)
            tryCompare(drawer.model, "view", FolderDrawerModel.List, 5000)
            return drawer
        }
        function row(drawer, key) {
            var item = null
            tryVerify(function () { item = findChild(drawer, "drawerRow:" + key); return item !== null }, 3000, key)
            return item
        }
        function dialogButton(name) {
            var button = null
            tryVerify(function () {
                button = findChild(Overlay.overlay, name)
                return button !== null && button.visible
            }, 3000, name)
            return button
        }

        function test_rowsAndTaps() {
            var drawer = make()
            verify(row(drawer, "inbox:inbox"))
            mouseClick(row(drawer, "sent:sent"))
            mouseClick(row(drawer, "filter:unread"))
            mouseClick(row(drawer, "scheduled"))
            compare(page.picked, ["folder:sent", "filter:" + MailFilter.Unread, "folder:@scheduled"])
            // The user's own folders open and close under "My folders".
            verify(!findChild(drawer, "drawerRow:custom:Layihələr"))
            mouseClick(row(drawer, "myFolders"))
            verify(row(drawer, "custom:Layihələr"))
            verify(row(drawer, "custom:Layihələr/Tender"))
            mouseClick(row(drawer, "myFolders"))
            tryVerify(function () { return findChild(drawer, "drawerRow:custom:Layihələr") === null })
        }

        function test_failureShowsRetry() {
            Inbox.scriptFolders(503)
            // Offline the cached folders would show: there are none.
            verify(Inbox.clearFolderCache())
            var drawer = createTemporaryObject(drawerComp, page)
            tryCompare(drawer.model, "view", FolderDrawerModel.Error, 5000)
            var error = findChild(drawer, "foldersError")
            verify(error.visible)
            compare(findChild(error, "message").text, "The folders are not available.")
            Inbox.clearScripts()
            mouseClick(findChild(error, "retryButton"))
            tryCompare(drawer.model, "view", FolderDrawerModel.List, 5000)
        }

        function test_addMailboxShowsTheSignInForm() {
            var drawer = make()
            var session = Qt.createQmlObject("import Sovra; SessionModel {}", page)
            mouseClick(row(drawer, "add"))
            tryVerify(function () { return session.addingAccount })
            session.stopAddingAccount()
            session.destroy()
        }

        function test_emptyingTheTrash() {
            verify(Inbox.seedCache("trash", 5))
            var drawer = make()
            var trash = row(drawer, "trash:trash")
            var empty = findChild(trash, "emptyButton")
            tryVerify(function () { return empty.visible }, 5000, "the trash holds mail")
            // Cancel asks nothing.
            mouseClick(empty)
            mouseClick(dialogButton("confirmCancel"))
            wait(100)
            compare(Inbox.requestCount("POST", "/folders/trash/clear"), 0)
            compare(Inbox.cachedRows("trash"), 5)

            mouseClick(empty)
            var yes = dialogButton("confirmYes")
            compare(yes.text, "Empty")
            mouseClick(yes)
            tryCompare(snack, "message", "“Trash” emptied", 5000)
            compare(Inbox.requestCount("POST", "/folders/trash/clear"), 1)
            // The mail is gone for good: nothing of it stays in the cache.
            compare(Inbox.cachedRows("trash"), 0)
            tryVerify(function () { return !findChild(row(drawer, "trash:trash"), "emptyButton").visible }, 5000)
        }
    }
}
