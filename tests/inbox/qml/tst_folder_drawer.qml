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

        // In a short rail the rows scroll: a scroll bar shows, and every row drawn is whole,
        // wherever the list stands; the last rows (trash, archive) are reached.
        function test_shortRailScrollsWithWholeRows() {
            var drawer = make()
            drawer.height = 420
            var list = findChild(drawer, "drawerRows")
            var bar = findChild(drawer, "drawerScrollBar")
            tryVerify(function () { return bar.visible && bar.width > 0 && bar.size < 1 })
            // What shows of the list is the clipping window onto it (in the list's
            // coordinates: from top to bottom); a row in it shows whole or not at all.
            function checkWhole(where) {
                var view = list.parent
                verify(view.clip)
                var top = list.contentY + view.y, bottom = top + view.height
                var drawn = 0
                for (var i = 0; i < list.contentItem.children.length; ++i) {
                    var slot = list.contentItem.children[i]
                    if (!slot.visible || slot.height === 0)
                        continue
                    if (slot.y + slot.height <= top + 0.5 || slot.y >= bottom - 0.5)
                        continue
                    ++drawn
                    verify(slot.y >= top - 0.5, where + ": a row cut at the top")
                    verify(slot.y + slot.height <= bottom + 0.5, where + ": a row cut at the bottom")
                }
                verify(drawn > 3, where)
                verify(view.height > list.height - 60, where + ": little room is lost")
            }
            checkWhole("at the top")
            list.contentY = 61  // partway into a row
            checkWhole("scrolled")
            list.positionViewAtEnd()
            checkWhole("at the end")
            var archive = row(drawer, "archive:archive")
            mouseClick(archive)
            compare(page.picked, ["folder:archive"])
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
