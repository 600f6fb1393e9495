import QtQuick
import QtQuick.Templates as T
import QtTest
import Sovra
import Sovra.Company
import SovraTest

// The company shell by the keyboard alone: the manager opens a domain's mailboxes from the
// dashboard and creates a mailbox with keys only, and Tab walks every tab, the mailboxes
// page and the order and invoice sheets once, in order, and back again.
Item {
    id: page
    width: 1400
    height: 860

    Component {
        id: shellComp
        CompanyShell { height: page.height }
    }

    TestCase {
        name: "CompanyKeys"
        when: windowShown

        function find(root, name) {
            var item = findChild(root, name)
            verify(item, "no " + name)
            return item
        }
        function focusItem() { return page.Window.window.activeFocusItem }
        // The keyboard's focus is on `item` or inside it.
        function holds(item) {
            for (var f = focusItem(); f; f = f.parent) {
                if (f === item)
                    return true
            }
            return false
        }
        function tabTo(item) {
            for (var i = 0; i < 80 && !holds(item); ++i)
                keyClick(Qt.Key_Tab)
            verify(holds(item), "Tab never reached " + TabWalk.nameOf(item))
        }
        function type(text) {
            for (var i = 0; i < text.length; ++i)
                keyClick(text[i])
        }
        function makeShell(width) {
            verify(Company.start([], true))
            var shell = createTemporaryObject(shellComp, page, { width: width })
            waitForRendering(shell)
            return shell
        }
        function domainCard(shell) {
            var dashboard = shell.tabView(0)
            tryVerify(function () { return dashboard.model.view === ManagerDashboardModel.Data }, 8000, "the dashboard")
            var card = null
            tryVerify(function () {
                card = findChild(dashboard, "domainCard")
                return card !== null && card.info.tappable
            }, 5000, "a domain with hosting")
            waitForRendering(dashboard)
            return card
        }
        function mailboxesPage(shell) {
            var card = domainCard(shell)
            card.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Return)
            tryCompare(shell.stack, "depth", 2)
            var screen = shell.stack.currentItem
            compare(screen.objectName, "mailboxesScreen")
            tryVerify(function () { return screen.model.view === MailboxesModel.List }, 8000, "the mailboxes")
            waitForRendering(screen)
            return screen
        }

        // From the dashboard to a new mailbox by keys: Tab to the domain's card, Enter opens
        // its mailboxes with the focus on the page, Tab to "Create", Space opens the form with
        // the focus in its first field, and the form is filled and sent by keys; Escape then
        // closes the page and the focus is back on the card.
        function test_createMailboxByKeys() {
            var shell = makeShell(1200)
            var card = domainCard(shell)
            var domain = card.info.name
            shell.tabView(0).forceActiveFocus()
            tabTo(card)
            verify(card.visualFocus, "the card shows the ring")
            keyClick(Qt.Key_Return)
            tryCompare(shell.stack, "depth", 2)
            var screen = shell.stack.currentItem
            compare(screen.objectName, "mailboxesScreen")
            tryVerify(function () { return holds(screen) }, 3000, "the page takes the focus")
            tryVerify(function () { return screen.model.view === MailboxesModel.List }, 8000, "the mailboxes")
            waitForRendering(screen)

            tabTo(find(screen, "createButton"))
            keyClick(Qt.Key_Space)
            var sheet = null
            tryVerify(function () {
                sheet = findChild(page.T.Overlay.overlay, "newMailboxForm")
                return sheet !== null && holds(find(sheet, "nameField"))
            }, 5000, "the form with its first field focused")
            type("Leyla Aliyeva")
            keyClick(Qt.Key_Tab)
            verify(holds(find(sheet, "localPartField")))
            // The address suggested from the name, typed over.
            keyClick(Qt.Key_A, Qt.ControlModifier)
            type("leyla.a")
            tabTo(find(sheet, "createButton"))
            keyClick(Qt.Key_Return)
            tryVerify(function () { return Company.lastRequest("POST", "/company/members") !== undefined }, 8000,
                      "the create request")
            var sent = Company.lastRequest("POST", "/company/members")
            compare(sent.name, "Leyla Aliyeva")
            compare(sent.local_part, "leyla.a")
            compare(sent.domain, domain)

            // The new mailbox's sign-in details come up with the keyboard in them; Escape
            // closes them, and then the page, and the focus is back on the card.
            tryVerify(function () { return findChild(page.T.Overlay.overlay, "newMailboxForm") === null }, 5000, "the form closed")
            var credentials = null
            tryVerify(function () {
                credentials = findChild(screen, "credentialsDialog")
                return credentials !== null && credentials.opened
            }, 5000, "the sign-in details")
            tryVerify(function () { return credentials.activeFocus || holds(credentials.contentItem) }, 3000, "the keyboard in them")
            keyClick(Qt.Key_Escape)
            tryVerify(function () { return !credentials || !credentials.visible }, 3000, "the details closed")
            tryVerify(function () { return holds(screen) }, 3000, "the focus back on the page: " + TabWalk.nameOf(focusItem()))
            keyClick(Qt.Key_Escape)
            tryCompare(shell.stack, "depth", 1)
            card = domainCard(shell)
            tryVerify(function () { return card.activeFocus }, 3000, "the focus is back on the card")
        }

        // The mailboxes list by keys: Down and Up move among the rows, End and Home go to the
        // last and the first, Enter edits the row and Escape gives the focus back to it, the
        // context-menu key opens the row's menu.
        function test_mailboxRowsByKeys() {
            var shell = makeShell(1200)
            var screen = mailboxesPage(shell)
            var list = screen.list
            verify(list.count > 2)
            var first = list.itemAtIndex(0)
            first.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Down)
            verify(list.itemAtIndex(1).activeFocus)
            keyClick(Qt.Key_End)
            tryVerify(function () { return list.itemAtIndex(list.count - 1) && list.itemAtIndex(list.count - 1).activeFocus })
            keyClick(Qt.Key_Home)
            tryVerify(function () { return list.itemAtIndex(0).activeFocus })
            keyClick(Qt.Key_Up)
            verify(list.itemAtIndex(0).activeFocus)

            keyClick(Qt.Key_Return)
            var edit = null
            tryVerify(function () {
                edit = findChild(screen, "memberEditSheet")
                return edit !== null && edit.opened
            }, 5000, "the name and position sheet")
            tryVerify(function () { return holds(find(edit.contentItem, "editName")) }, 3000, "its first field")
            keyClick(Qt.Key_Escape)
            tryVerify(function () { return list.itemAtIndex(0).activeFocus }, 3000, "back on the row")

            keyClick(Qt.Key_Menu)
            var menu = null
            tryVerify(function () {
                menu = findChild(screen, "memberMenu")
                return menu !== null && menu.opened
            }, 5000, "the row's menu")
            keyClick(Qt.Key_Escape)
            tryVerify(function () { return list.itemAtIndex(0).activeFocus }, 3000, "back on the row")
        }

        // A conversation opened in the chat tab goes on the tab's own stack and takes the
        // focus; Escape pops it, and the rail row that had the focus has it again.
        function test_chatTabEscape() {
            var shell = makeShell(1200)
            var railRow = find(shell, "railRow1")
            railRow.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Return)
            compare(shell.tab, 1)
            var chatStack = shell.tabView(1)
            compare(chatStack.objectName, "chatStack")
            var peers = null
            tryVerify(function () {
                peers = findChild(chatStack, "chatPeers")
                return peers !== null && peers.count > 0 && peers.itemAtIndex(0) !== null
            }, 8000, "the colleagues")
            railRow.forceActiveFocus(Qt.TabFocusReason)
            findChild(chatStack, "chatListScreen").threadRequested(peers.itemAtIndex(0).info.peer)
            compare(chatStack.depth, 2)
            tryVerify(function () { return holds(chatStack.currentItem) }, 3000, "the conversation takes the focus")
            keyClick(Qt.Key_Escape)
            compare(chatStack.depth, 1)
            tryVerify(function () { return railRow.activeFocus }, 3000, "the focus is back on the rail")
            compare(shell.stack.depth, 1)

            // A conversation whose identity has gone leaves the tab's stack.
            findChild(chatStack, "chatListScreen").threadRequested(peers.itemAtIndex(0).info.peer)
            compare(chatStack.depth, 2)
            chatStack.currentItem.closed()
            compare(chatStack.depth, 1)
        }

        // Rows laid out in a column (the dashboard's invoices) move by the arrows, Home and
        // End as a list's do; Enter opens the invoice's sheet with the keyboard in it, and
        // Escape closes it onto the row.
        function test_invoiceRowsByKeys() {
            var shell = makeShell(1200)
            domainCard(shell)
            var invoices = shell.tabView(0).model.invoices
            var preview = null
            var rows = []
            // The preview's rows come with the invoices, after the preview itself, and are
            // made one by one in no set order (the lower part loads asynchronously): wait
            // for a row for every invoice, each laid out below the one before it.
            tryVerify(function () {
                preview = findChild(shell.tabView(0), "invoicePreview")
                rows = []
                for (var i = 0; preview && i < preview.children.length; ++i) {
                    if (preview.children[i].objectName === "previewInvoice")
                        rows.push(preview.children[i])
                }
                for (var j = 1; j < rows.length; ++j) {
                    if (rows[j].y <= rows[j - 1].y)
                        return false
                }
                return preview !== null && preview.visible && rows.length > 1 && rows.length === invoices.count
            }, 5000, "a row for each invoice, laid out")
            waitForRendering(preview)
            rows[0].forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Down)
            verify(rows[1].activeFocus)
            keyClick(Qt.Key_End)
            verify(rows[rows.length - 1].activeFocus)
            keyClick(Qt.Key_Home)
            verify(rows[0].activeFocus)

            keyClick(Qt.Key_Return)
            var sheet = null
            tryVerify(function () {
                sheet = findChild(page.T.Overlay.overlay, "invoiceSheet")
                return sheet !== null && sheet.visible
            }, 5000, "the invoice sheet")
            tryVerify(function () { return !holds(rows[0]) }, 3000, "the keyboard in the sheet")
            keyClick(Qt.Key_Escape)
            tryVerify(function () { return rows[0].activeFocus }, 3000, "back on the row")
        }

        function test_tabOrder_data() {
            return [
                { tag: "dashboard", tab: 0 },
                { tag: "chat", tab: 1 },
                { tag: "tasks", tab: 2 },
                { tag: "analytics", tab: 3 },
                { tag: "profile", tab: 4 },
                { tag: "narrow bar", tab: 0, width: 999 },
                { tag: "mailboxes", page: "mailboxes" },
                { tag: "new mailbox form", page: "new mailbox" },
                { tag: "company page", open: CompanyNavigation.Company },
                { tag: "invoices page", open: CompanyNavigation.Invoices },
                { tag: "task overview", open: CompanyNavigation.Tasks, withDomain: true },
                { tag: "team chats", open: CompanyNavigation.Chats, withDomain: true },
                { tag: "packages page", open: CompanyNavigation.Packages, props: { domain: "" } },
                { tag: "analytics page", open: CompanyNavigation.Analytics, props: { domain: "", embedded: false } },
                { tag: "order sheet", page: "order" },
                { tag: "invoice sheet", page: "invoice" }
            ]
        }
        // Tab from the top visits each enabled control of the screen once, in reading order,
        // and comes back; Shift+Tab goes the same way back; every control is named.
        function test_tabOrder(data) {
            var shell = makeShell(data.width || 1200)
            var scope = null
            if (data.tab !== undefined) {
                shell.tab = data.tab
                if (data.tab === 0)
                    domainCard(shell)
                scope = find(shell, "companyTabs")
                wait(300) // the tab's own loads (lists, charts) settle
                waitForRendering(shell)
            } else if (data.open !== undefined) {
                var dashboard = shell.tabView(0)
                domainCard(shell)
                scope = CompanyPageActions.open(dashboard, data.open,
                                        data.withDomain ? { domain: dashboard.model.firstDomain } : (data.props || {}))
                verify(scope)
                tryVerify(function () { return holds(scope) }, 3000, "the page takes the focus")
                wait(300) // the page's own load settles
                waitForRendering(scope)
            } else if (data.page === "mailboxes") {
                scope = mailboxesPage(shell)
            } else if (data.page === "new mailbox") {
                var screen = mailboxesPage(shell)
                find(screen, "createButton").forceActiveFocus(Qt.TabFocusReason)
                keyClick(Qt.Key_Space)
                tryVerify(function () {
                    scope = findChild(page.T.Overlay.overlay, "newMailboxForm")
                    return scope !== null && holds(scope)
                }, 5000, "the form")
            } else if (data.page === "order") {
                var packages = CompanyPageActions.open(shell.tabView(0), CompanyNavigation.Packages, { domain: "" })
                tryVerify(function () { return packages.section.model.view === PackagesModel.List }, 8000, "the catalogue")
                waitForRendering(packages)
                var order = find(packages, "orderButton")
                order.forceActiveFocus(Qt.TabFocusReason)
                keyClick(Qt.Key_Space)
                tryVerify(function () {
                    scope = findChild(packages.section, "orderSheet")
                    return scope !== null && scope.opened
                }, 5000, "the order sheet")
                verify(holds(find(scope, "orderDomain")), "the sheet starts in its field")
                scope = scope.contentItem
            } else {
                var host = InvoiceSheets.showInvoiceSheet(shell.tabView(0),
                                                          Company.invoice('{"id":41,"number":"2026-0012","status":"unpaid","total":4.9}'))
                tryVerify(function () {
                    scope = host.panel.contentItem
                    return scope !== null && scope.visible
                }, 5000, "the invoice sheet")
                waitForRendering(scope)
            }
            var walk = TabWalk.walk(scope)
            verify(walk.visited.length > 0, "nothing to walk")
            compare(walk.missing, [], "never reached")
            compare(walk.repeated, [], "reached twice")
            compare(walk.outside, [], "left the screen")
            compare(walk.unnamed, [], "without a name")
            verify(walk.returned, "came back: " + JSON.stringify(walk.visited))
            verify(walk.backwards, "Shift+Tab goes back the same way: " + JSON.stringify(walk.visited))
        }
    }
}
