import QtQuick
import QtTest
import QtQuick.Controls
import Sovra
import Sovra.Inbox
import Sovra.Mail
import Sovra.Compose
import SovraTest

// The mail screens by keys alone: a message opened from the list, answered and sent
// (Ctrl+Enter in compose) without one pointer event, ending with the send the stand-in
// received; and a table of the screens walked by Tab: each control once, in order, named,
// and back to the start (Shift+Tab the same way back).
Item {
    id: page
    width: 1400
    height: 860

    Component {
        id: shellComp
        InboxShell {}
    }

    TestCase {
        name: "InboxKeyboard"
        when: windowShown

        readonly property string nurlan: "nurlan@nurlan-tikinti.az"
        readonly property string aysel: "aysel@nurlan-tikinti.az"

        function make(width) {
            var shell = createTemporaryObject(shellComp, page, { width: width || 1400, height: page.height })
            verify(shell)
            return shell
        }
        function find(from, name) {
            var item = null
            tryVerify(function () { item = findChild(from, name); return item !== null && item.visible }, 8000, "no " + name)
            return item
        }
        function focusItem() {
            return page.Window.activeFocusItem
        }
        function focusWithin(item) {
            for (var f = focusItem(); f; f = f.parent) {
                if (f === item)
                    return true
            }
            return false
        }
        /// Tab until `item` has the focus (at most `limit` presses); the presses it took.
        function tabTo(item, limit) {
            for (var i = 0; i < (limit || 80); ++i) {
                if (focusWithin(item))
                    return i
                keyClick(Qt.Key_Tab)
            }
            verify(focusWithin(item), "Tab reaches " + item.objectName + " (now " + TabWalk.nameOf(focusItem()) + ")")
            return -1
        }
        /// The wide shell with its list's first page shown and nothing asked any more.
        function settledShell(width) {
            var shell = make(width)
            var list = null
            tryVerify(function () {
                list = shell.currentList()
                return list && list.mailList.view === MailList.List && !list.mailList.loading && list.mailList.count > 2
            }, 8000, "the list settled")
            var before = -1
            tryVerify(function () {
                var now = Inbox.mark()
                var still = now === before
                before = now
                return still
            }, 8000, "the requests settled")
            waitForRendering(shell)
            return shell
        }
        function readerOf(shell) {
            var screen = null
            tryVerify(function () {
                screen = findChild(shell, "reader")
                return screen && screen.reader && screen.reader.present
            }, 8000, "the message is shown")
            waitForRendering(screen)
            return screen
        }
        function expectClean(walk, what) {
            compare(walk.missing, [], what + ": every control is reached")
            compare(walk.repeated, [], what + ": none twice")
            compare(walk.outside, [], what + ": nothing outside")
            // The shared search field (core) leaves its input unnamed: asked of core.
            compare(walk.unnamed.filter(function (n) { return n.indexOf("SovraTextField") !== 0 }), [], what + ": every control is named")
            verify(walk.returned, what + ": Tab comes back to the start " + JSON.stringify(walk.visited))
            if (!walk.backwards) {
                var back = []
                for (var i = 0; i < walk.visited.length; ++i) {
                    keyClick(Qt.Key_Tab, Qt.ShiftModifier)
                    back.push(TabWalk.nameOf(focusItem()))
                }
                verify(false, what + ": Shift+Tab walks back the same way: " + JSON.stringify(walk.visited) + " back " + JSON.stringify(back))
            }
        }

        function init() {
            if (!page.Window.active)
                page.Window.window.requestActivate()
            tryVerify(function () { return page.Window.active }, 5000, "the test window is active")
            verify(Inbox.start([nurlan]))
        }
        function cleanup() {
            var outbox = ComposeRequests.outbox()
            if (outbox.undoActive)
                outbox.commit()
        }

        // --- a message opened, answered and sent by keys ---------------------------------

        function test_openReplyAndSendByKeys() {
            var shell = settledShell()
            var list = shell.currentList()
            var rows = find(list, "mailList")
            tabTo(rows)
            // Reached by Tab, the first row is the current one; the arrows, Home and End move.
            compare(rows.currentIndex, 0)
            verify(rows.currentItem.highlighted, "the current row shows the ring")
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            compare(rows.currentIndex, 2)
            keyClick(Qt.Key_End)
            compare(rows.currentIndex, rows.count - 1)
            keyClick(Qt.Key_Home)
            compare(rows.currentIndex, 0)
            keyClick(Qt.Key_Down)
            var message = list.mailList.rows.get(1).message
            keyClick(Qt.Key_Return)
            var reader = readerOf(shell)
            compare(reader.ref.uid, message.uid)
            // On to the reply action of the reading pane, and Enter.
            var reply = find(reader, "replyButton")
            tabTo(reply)
            verify(reply.visualFocus, "the reply action shows the ring")
            keyClick(Qt.Key_Return)
            tryCompare(shell.stack.currentItem, "objectName", "composeScreen")
            var compose = shell.stack.currentItem
            compare(compose.compose.mode, "reply")
            // A reply opens with the focus in the body.
            var body = find(compose, "bodyField")
            tryVerify(function () { return compose.fieldsFilled && body.activeFocus }, 5000, "the body has the focus")
            var mark = Inbox.mark()
            var sent = Inbox.requestCount("POST", "/send")
            var words = "Answered by keys " + Date.now()
            for (var i = 0; i < words.length; ++i)
                keyClick(words.charAt(i))
            keyClick(Qt.Key_Return, Qt.ControlModifier)
            tryCompare(shell.stack, "depth", 1, 8000)
            // The page went; the focus is back in the reading pane that opened it.
            tryVerify(function () { return focusWithin(reader) }, 5000, "the focus is back in the reader")
            var outbox = ComposeRequests.outbox()
            tryVerify(function () { return outbox.undoActive }, 5000)
            outbox.commit()
            // Held under the undo bar, then sent: the message with the typed words went to
            // the service, and its send.
            tryVerify(function () { return Inbox.requestCount("POST", "/send") === sent + 1 }, 8000, "the send reached the service")
            compare(Inbox.carrying(mark, Inbox.tokenOf(nurlan), words, true), 1)
        }

        // --- the folder drawer by keys -----------------------------------------------------

        function test_drawerByKeysGivesTheFocusBack() {
            var shell = settledShell(700)
            // The narrow bar's menu button, reached by Tab, opens the drawer with the keys in it.
            var menu = null
            for (var i = 0; i < 40 && !menu; ++i) {
                keyClick(Qt.Key_Tab)
                var now = focusItem()
                if (now && TabWalk.accessibleName(now) === "Folders")
                    menu = now
            }
            verify(menu, "Tab reaches the folders button")
            keyClick(Qt.Key_Return)
            var panel = findChild(shell, "drawerPanel")
            tryCompare(panel, "opened", true)
            // The drawer's own item (the content's parent) takes the keys: Tab goes through its rows.
            tryVerify(function () { return focusWithin(panel.contentItem.parent) }, 3000, "the drawer has the keys")
            var sent = find(panel.contentItem, "drawerRow:sent:sent")
            tabTo(sent)
            keyClick(Qt.Key_Down)
            verify(!sent.activeFocus, "Down moves on to the next row")
            keyClick(Qt.Key_Up)
            verify(sent.activeFocus, "Up comes back")
            // Escape closes it, and the focus is back on the button.
            keyClick(Qt.Key_Escape)
            tryCompare(panel, "visible", false)
            tryVerify(function () { return menu.activeFocus }, 3000, "back on the folders button")
            // Enter on a row picks its folder.
            keyClick(Qt.Key_Return)
            tryCompare(panel, "opened", true)
            sent = find(panel.contentItem, "drawerRow:sent:sent")
            tabTo(sent)
            keyClick(Qt.Key_Return)
            tryCompare(shell.model, "folder", "sent")
        }

        // --- Escape on the narrow search page -------------------------------------------------

        // The search the user typed goes with the first Escape, and the page with the next.
        function test_narrowSearchPageByKeys() {
            var shell = settledShell(700)
            var button = find(shell, "searchButton")
            tabTo(button)
            keyClick(Qt.Key_Return)
            tryCompare(shell.stack.currentItem, "objectName", "searchPage")
            var field = find(shell.stack.currentItem, "searchField")
            tabTo(field.input)
            keyClick("a")
            keyClick("b")
            compare(field.text, "ab")
            keyClick(Qt.Key_Escape)
            compare(field.text, "")
            compare(shell.stack.depth, 2)
            keyClick(Qt.Key_Escape)
            tryCompare(shell.stack, "depth", 1)
            tryVerify(function () { return !shell.nav.searchPageOpen })
        }

        // --- Tab order ----------------------------------------------------------------------

        function test_tabOrder_data() {
            return [
                { tag: "mail list", screen: "list", reach: ["mailList", "newMessageButton", "drawerRow:inbox:inbox"] },
                { tag: "reader", screen: "reader", reach: ["replyButton", "forwardButton", "starButton", "archiveButton"] },
                { tag: "compose", screen: "compose", reach: ["ccToggle", "sendButton", "compose-schedule", "attachButton", "bodyField", "quoteToggle"] },
                { tag: "folder drawer", screen: "drawer", reach: ["addDot", "drawerRow:inbox:inbox", "drawerRow:sent:sent", "drawerRow:trash:trash"] },
                { tag: "switcher", screen: "list", accounts: 2,
                  reach: ["accountDot:aysel@nurlan-tikinti.az", "accountDot:nurlan@nurlan-tikinti.az", "addDot", "mailList"] },
                { tag: "switcher's question", screen: "question", reach: ["confirmCancel", "confirmYes"] }
            ]
        }
        function test_tabOrder(data) {
            if (data.accounts === 2 || data.screen === "question")
                verify(Inbox.start([nurlan, aysel]))
            var shell = settledShell(data.screen === "drawer" ? 700 : 1400)
            var scope = shell
            if (data.screen === "reader" || data.screen === "compose") {
                var list = shell.currentList()
                shell.nav.openFromList(shell.nav.ref(list.mailList.rows.get(0).message.uid,
                                                     String(list.mailList.rows.get(0).message.folderId), shell.model.folder))
                var reader = readerOf(shell)
                if (data.screen === "compose") {
                    find(reader, "replyButton").forceActiveFocus(Qt.TabFocusReason)
                    keyClick(Qt.Key_Space)
                    tryCompare(shell.stack.currentItem, "objectName", "composeScreen")
                    scope = shell.stack.currentItem
                    tryVerify(function () { return scope.fieldsFilled })
                    waitForRendering(scope)
                }
            } else if (data.screen === "drawer") {
                var panel = findChild(shell, "drawerPanel")
                panel.open()
                tryCompare(panel, "opened", true)
                var drawer = find(panel.contentItem, "folderDrawer")
                tryCompare(drawer.model, "view", FolderDrawerModel.List, 5000)
                waitForRendering(drawer)
                scope = panel.contentItem
            } else if (data.screen === "question") {
                var dot = find(shell, "accountDot:" + nurlan)
                dot.forceActiveFocus(Qt.TabFocusReason)
                keyClick(Qt.Key_Delete)
                var cancel = null
                tryVerify(function () { cancel = findChild(Overlay.overlay, "confirmCancel"); return cancel && cancel.visible }, 3000)
                // The dialog's own item, on the overlay.
                scope = cancel
                while (scope.parent && scope.parent !== Overlay.overlay)
                    scope = scope.parent
                // Open: its fade has ended.
                tryVerify(function () { return TabWalk.controls(scope).length === 2 }, 3000, "the question is shown")
                tryVerify(function () { return cancel.activeFocus }, 3000, "the safe answer has the focus")
            }
            var walk = TabWalk.walk(scope)
            expectClean(walk, data.tag)
            for (var i = 0; i < data.reach.length; ++i)
                verify(walk.visited.indexOf(data.reach[i]) >= 0, data.reach[i] + " in " + JSON.stringify(walk.visited))
            if (data.screen === "question") {
                keyClick(Qt.Key_Escape)
                // Escape answers no, and the focus goes back to the dot that asked.
                tryVerify(function () { return findChild(shell, "accountDot:" + nurlan).activeFocus }, 3000, "back on the dot")
                compare(Inbox.accounts().length, 2)
            }
        }
    }
}
