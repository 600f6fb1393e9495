import QtQuick
import QtTest
import Sovra
import Sovra.Company

// The manager dashboard on a page stack: the skeleton of the first load, a failed first load
// and its retry, the manager's content and what a co-manager or a company without domains
// is shown instead, and a domain card's tap asking for that domain's mailboxes page.
Item {
    id: page
    width: 420
    height: 900

    // The shells' stack: a popped or cleared page ends, so no dashboard of an earlier case
    // stays behind.
    PageStack {
        id: stack
        anchors.fill: parent
    }
    Component {
        id: dashComp
        ManagerDashboard {}
    }

    TestCase {
        name: "ManagerDashboard"
        when: windowShown

        // What the test bed's loads give (its Outcome).
        readonly property var outcome: ({ Full: 0, CoManager: 1, Empty: 2, ApiFailure: 3, OtherFailure: 4 })

        function make(who, outcome, hold) {
            stack.clear()
            verify(Dash.start(who), "signed in as " + who)
            Dash.answer(outcome, hold === true)
            const dash = stack.push(dashComp, { embedded: true })
            verify(dash)
            return dash
        }
        // Parts below the first screen come a moment after the rest.
        function find(item, name) {
            tryVerify(function () { return findChild(item, name) !== null }, 5000, "no " + name)
            return findChild(item, name)
        }
        // Every item under `item` named `name`, in tree order.
        function all(item, name, out) {
            out = out || []
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.objectName === name)
                    out.push(child)
                all(child, name, out)
            }
            return out
        }
        function settled(dash, view) {
            tryVerify(function () { return dash.model.view === view }, 8000, "view " + view)
        }
        function shown(item) {
            for (let i = item; i; i = i.parent)
                if (!i.visible)
                    return false
            return true
        }
        // Scrolls the list so that `item` is on screen, and taps it. What lies below the first
        // screen is laid out a moment after it is made: the page has grown to hold the item
        // before it is scrolled to, and the item is on screen before it is tapped.
        function tap(dash, item) {
            const list = dash.list
            const top = function () { return item.mapToItem(list.contentItem, 0, 0).y }
            tryVerify(function () { return item.height > 0 && top() + item.height <= list.contentHeight }, 5000,
                      "the page holds " + item.objectName)
            list.contentY = Math.max(0, Math.min(top() - 100, list.contentHeight - list.height))
            tryVerify(function () {
                const y = item.mapToItem(page, 0, 0).y
                return y >= 0 && y + item.height <= page.height
            }, 5000, item.objectName + " on screen")
            mouseClick(item)
        }

        function cleanup() {
            stack.clear()
        }

        function test_firstLoadThenContent() {
            const dash = make("manager", outcome.Full, true)
            compare(dash.model.view, ManagerDashboardModel.Loading)
            verify(shown(find(dash, "dashboardSkeleton")))
            Dash.release()
            settled(dash, ManagerDashboardModel.Data)
            const content = find(dash, "dashboardContent")
            verify(shown(content))
            compare(find(dash, "dashboardBalance").visible, true)
            compare(find(dash, "unpaidCard").visible, true)
            compare(all(content, "attentionRow").length, 3)
            compare(all(content, "domainCard").length, 6)
            compare(find(dash, "buyPackageAction").visible, true)
            compare(find(dash, "invoicesAction").visible, true)
            compare(find(dash, "invoicePreview").visible, true)
            // Embedded: no bar of its own, nor one made and hidden.
            compare(findChild(dash, "dashboardBar"), null)
        }

        function test_failedFirstLoadRetries() {
            const dash = make("manager", outcome.ApiFailure)
            settled(dash, ManagerDashboardModel.Error)
            const error = find(dash, "dashboardError")
            verify(shown(error))
            compare(error.message, "No connection to the service.")
            Dash.answer(outcome.Full)
            mouseClick(find(error, "retryButton"))
            settled(dash, ManagerDashboardModel.Data)
            verify(shown(find(dash, "dashboardContent")))
        }

        function test_coManagerSeesNoMoney() {
            const dash = make("comanager", outcome.CoManager)
            settled(dash, ManagerDashboardModel.Data)
            compare(find(dash, "dashboardBalance").visible, false)
            compare(find(dash, "unpaidCard").visible, false)
            compare(find(dash, "invoicePreview").visible, false)
            compare(find(dash, "buyPackageAction").visible, false)
            compare(find(dash, "invoicesAction").visible, false)
            compare(find(dash, "newMailboxAction").visible, true)
            compare(find(dash, "staffAction").visible, true)
            compare(find(dash, "tasksAction").visible, true)
            compare(find(dash, "teamChatsRow").visible, true)
            const cards = all(find(dash, "dashboardContent"), "domainCard")
            compare(cards.length, 2)
            for (let i = 0; i < cards.length; ++i) {
                compare(cards[i].info.diskValue, "—")
                compare(cards[i].info.mailValue, "—")
            }
        }

        function test_companyWithoutDomains() {
            const dash = make("manager", outcome.Empty)
            settled(dash, ManagerDashboardModel.Data)
            verify(shown(find(dash, "noHosting")))
            verify(shown(find(dash, "buyPackageButton")))
            compare(find(dash, "teamMailboxesRow").visible, false)
            compare(find(dash, "newMailboxAction").visible, false)
            // Shown, but without an action.
            const inert = find(dash, "newMailboxInert")
            verify(shown(inert))
            tap(dash, inert)
            compare(stack.depth, 1)
        }

        // The card's texts sit where the card places them, its bars are filled to their
        // ratios, and an empty bar draws nothing at all (not even a rounded end at the
        // card's corner).
        function test_domainCardFace() {
            const dash = make("manager", outcome.Full)
            settled(dash, ManagerDashboardModel.Data)
            const cards = all(find(dash, "dashboardContent"), "domainCard")
            compare(cards.length, 6)
            const first = cards[0]
            const inner = first.width - 32
            // The texts are filled when the card is first laid out.
            tryCompare(findChild(first, "cardName"), "text", first.info.name)
            compare(findChild(first, "cardName").x, 16)
            const days = findChild(first, "cardDays")
            compare(days.text, first.info.days)
            fuzzyCompare(days.x + days.width, first.width - 16, 1)
            const value = findChild(first, "cardDiskValue")
            compare(value.text, first.info.diskValue)
            fuzzyCompare(value.x + value.width, first.width - 16, 1)
            verify(findChild(first, "cardDiskLabel").x + findChild(first, "cardDiskLabel").width <= value.x)
            fuzzyCompare(first.filledWidth(0), Math.max(5, inner * first.info.diskRatio), 0.01)
            fuzzyCompare(first.filledWidth(1), Math.max(5, inner * first.info.mailRatio), 0.01)

            let empty = null
            for (let i = 0; i < cards.length && !empty; ++i)
                if (cards[i].info.mailRatio === 0 && cards[i].info.diskRatio > 0)
                    empty = cards[i]
            verify(empty, "a card with an empty mailbox bar")
            compare(empty.filledWidth(1), 0)
            dash.list.contentY = Math.max(0, empty.mapToItem(dash.list.contentItem, 0, 0).y - 100)
            wait(50)
            const image = grabImage(page)
            const corner = empty.mapToItem(page, 1, 1)
            verify(corner.y > 0 && corner.y < page.height, "the card is on screen")
            compare(String(image.pixel(corner.x, corner.y)), String(AppColors.background))
            const inside = empty.mapToItem(page, 20, 4)
            compare(String(image.pixel(inside.x, inside.y)), String(AppColors.surface))
        }

        // A card with hosting opens by a tap, by Return while it has the keyboard's focus and
        // by the accessible press; one without takes none of them (and no focus).
        function test_domainCardOpensItsMailboxes_data() {
            return [{ tag: "tap", how: "tap" }, { tag: "return", how: "key" }, { tag: "accessible press", how: "press" }]
        }
        function test_domainCardOpensItsMailboxes(data) {
            const dash = make("manager", outcome.Full)
            settled(dash, ManagerDashboardModel.Data)
            const cards = all(find(dash, "dashboardContent"), "domainCard")
            compare(cards.length, 6)
            const use = function (card) {
                if (data.how === "tap") {
                    tap(dash, card)
                } else if (data.how === "key") {
                    card.forceActiveFocus(Qt.TabFocusReason)
                    keyClick(Qt.Key_Return)
                } else {
                    card.press()
                }
            }
            // Not linked to hosting: no page.
            compare(cards[4].info.name, "nurlan-group.az")
            use(cards[4])
            compare(cards[4].activeFocusOnTab, false)
            compare(stack.depth, 1)

            compare(cards[1].info.name, "nt-layihe.az")
            use(cards[1])
            tryCompare(stack, "depth", 2)
            const mailboxes = stack.currentItem
            compare(String(mailboxes.domain.domain), "nt-layihe.az")
            verify(mailboxes.domain.corvanaServiceId !== undefined)
        }

        // Team chats and the task overview open the domain of the first insight, as the
        // first domain card does (not the session's first domain, which may be an order).
        function test_quickActionsOpenTheFirstInsightsDomain_data() {
            return [{ tag: "team chats", row: "teamChatsRow", screen: "companyChatsScreen" },
                    { tag: "task overview", row: "taskOverviewRow", screen: "companyTasksScreen" }]
        }
        function test_quickActionsOpenTheFirstInsightsDomain(data) {
            const dash = make("manager", outcome.Full)
            settled(dash, ManagerDashboardModel.Data)
            const first = all(find(dash, "dashboardContent"), "domainCard")[0]
            tap(dash, find(dash, data.row))
            tryCompare(stack, "depth", 2, 20000)
            compare(stack.currentItem.objectName, data.screen)
            verify(stack.currentItem.domain !== undefined, "a domain was given")
            compare(String(stack.currentItem.domain.domain), first.info.name)
        }

        function test_pageHasItsBar() {
            stack.clear()
            verify(Dash.start("manager"))
            Dash.answer(outcome.Full)
            const embedded = stack.push(dashComp, { embedded: true })
            settled(embedded, ManagerDashboardModel.Data)
            const asPage = CompanyPageActions.open(embedded, CompanyNavigation.Dashboard)
            verify(asPage)
            tryCompare(stack, "depth", 2, 20000)
            compare(asPage.embedded, false)
            verify(shown(find(asPage, "dashboardBar")))
            // The page shows the data the first one loaded, without a load of its own.
            compare(asPage.model.view, ManagerDashboardModel.Data)
            compare(Dash.loads(), 1)
            asPage.close()
            tryCompare(stack, "depth", 1)
        }
    }
}
