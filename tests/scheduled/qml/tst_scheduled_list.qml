import QtQuick
import QtTest
import QtQuick.Controls
import Sovra
import Sovra.Scheduled

// The scheduled list against the stand-in's demo sends: the rows of each kind, the action
// panel and its outcome in the snack bar, the failure view and the banner, the empty view
// and pulling it.
Item {
    id: page
    width: 420
    height: 860

    Component {
        id: screenComp
        ScheduledListScreen {
            width: page.width
            height: page.height
        }
    }

    TestCase {
        name: "ScheduledList"
        when: windowShown

        function init() {
            Inbox.setLanguage("en")
            verify(Inbox.start(["nurlan@nurlan-tikinti.az"]))
            Scheduled.reset()
            Snacks.host.hide()
        }
        function make(view) {
            var screen = createTemporaryObject(screenComp, page)
            tryCompare(screen.model, "view", view === undefined ? ScheduledList.List : view, 5000)
            return screen
        }
        function rowOf(screen, subject) {
            var rows = findChild(screen, "scheduledRows")
            for (var i = 0; i < rows.count; ++i) {
                rows.positionViewAtIndex(i, ListView.Contain)
                var item = rows.itemAtIndex(i)
                if (item && findChild(item, "subjectLine").text === subject)
                    return item
            }
            return null
        }
        function action(name) {
            var item = null
            tryVerify(function () {
                item = findChild(Overlay.overlay, "scheduledAction:" + name)
                return item !== null && item.visible
            }, 3000, name)
            return item
        }

        function test_rowsOfEveryKind() {
            var screen = make()
            // The sent and the cancelled send are not shown.
            verify(rowOf(screen, "Köhnə xatırlatma") === null)
            verify(rowOf(screen, "Ləğv edilmiş təklif") === null)
            verify(rowOf(screen, "Weekly progress report") !== null)

            var sending = rowOf(screen, "Görüş protokolu")
            verify(!sending.tappable)
            compare(findChild(sending, "chip").text, "Sending…")

            var failed = rowOf(screen, "Təhvil qrafiki")
            verify(findChild(failed, "chipTime") !== null)
            compare(findChild(failed, "chip").text, "Not sent")
            compare(findChild(failed, "errorText").text, "Recipient server refused the message (550).")
            verify(String(failed.objectName).indexOf("scheduled-") === 0)

            var untimed = rowOf(screen, "Hesab-faktura")
            verify(findChild(untimed, "chipTime") === null)

            var missing = rowOf(screen, "Draft not found")
            verify(missing !== null)
            compare(findChild(missing, "nameLine").text, "No recipient")
        }

        // The arrows, Home and End move among the rows that can be tapped, past those that
        // cannot (a send under way).
        function test_rowsByKeys() {
            var screen = make()
            var rows = findChild(screen, "scheduledRows")
            var tappable = []
            for (var i = 0; i < rows.count; ++i) {
                rows.positionViewAtIndex(i, ListView.Contain)
                var item = rows.itemAtIndex(i)
                if (item && item.tappable)
                    tappable.push(item.objectName)
            }
            verify(tappable.length >= 3)
            var focusedName = function () {
                var item = page.Window.activeFocusItem
                return item ? item.objectName : ""
            }
            rows.positionViewAtIndex(0, ListView.Beginning)
            for (var t = 0; t < 20 && focusedName() !== tappable[0]; ++t)
                keyClick(Qt.Key_Tab)
            compare(focusedName(), tappable[0])
            keyClick(Qt.Key_End)
            compare(focusedName(), tappable[tappable.length - 1])
            keyClick(Qt.Key_Home)
            compare(focusedName(), tappable[0])
            keyClick(Qt.Key_Down)
            compare(focusedName(), tappable[1])
            keyClick(Qt.Key_Up)
            compare(focusedName(), tappable[0])
        }

        function test_brokenEntryOffersOnlyCancel_andCancelShowsTheSnack() {
            var screen = make()
            var count = findChild(screen, "scheduledRows").count
            var missing = rowOf(screen, "Draft not found")
            mouseClick(missing)
            var cancel = action("cancel")
            verify(findChild(Overlay.overlay, "scheduledAction:sendNow") === null)
            mouseClick(cancel)
            tryCompare(Snacks.host, "text", "Cancelled — the message stays in Drafts", 5000)
            tryCompare(findChild(screen, "scheduledRows"), "count", count - 1, 5000)
        }

        function test_dismissedPanelChangesNothing() {
            var screen = make()
            var count = findChild(screen, "scheduledRows").count
            mouseClick(rowOf(screen, "Weekly progress report"))
            action("sendNow")
            keyClick(Qt.Key_Escape)
            wait(300)
            verify(!Snacks.host.open)
            compare(findChild(screen, "scheduledRows").count, count)
        }

        function test_sendNowFailureShowsTheServiceMessage() {
            var screen = make()
            var count = findChild(screen, "scheduledRows").count
            Scheduled.fail("send", 409)
            mouseClick(rowOf(screen, "Weekly progress report"))
            mouseClick(action("sendNow"))
            tryCompare(Snacks.host, "text", "The message is already being sent and can no longer be changed.", 5000)
            compare(findChild(screen, "scheduledRows").count, count)
        }

        function test_failureViewRetryAndBanner() {
            Scheduled.fail("list", 404, 1)
            var screen = make(ScheduledList.Error)
            verify(findChild(screen, "scheduledError").visible)
            findChild(screen, "scheduledError").retry()
            tryCompare(screen.model, "view", ScheduledList.List, 5000)
            verify(!findChild(screen, "scheduledBanner").visible)
            Scheduled.fail("list", 404, 1)
            screen.refresh()
            var count = findChild(screen, "scheduledRows").count
            tryVerify(function () { return findChild(screen, "scheduledBanner").visible }, 5000)
            compare(findChild(screen, "scheduledRows").count, count)
        }

        function test_editAsksForComposeAndSyncsWhenClosed() {
            var screen = make()
            var asked = []
            screen.composeRequested.connect(function (mode, message, recipient, ownAddress, options) {
                asked.push({ mode: mode, options: options })
            })
            var row = rowOf(screen, "Weekly progress report")
            mouseClick(row)
            mouseClick(action("edit"))
            tryCompare(asked, "length", 1, 3000)
            compare(asked[0].mode, "fresh")
            compare(asked[0].options.draftUid, row.message.draftUid)
            compare(asked[0].options.scheduled, true)
            var before = Inbox.requestCount("GET", "/scheduled")
            asked[0].options.onClosed()
            tryVerify(function () { return Inbox.requestCount("GET", "/scheduled") > before }, 5000)
        }

        function test_emptyListCanBePulled() {
            Scheduled.clear()
            var screen = make(ScheduledList.Empty)
            tryVerify(function () { var e = findChild(screen, "scheduledEmpty"); return e !== null && e.visible }, 3000)
            var before = Inbox.requestCount("GET", "/scheduled")
            var rows = findChild(screen, "scheduledRows")
            mouseDrag(rows, rows.width / 2, 40, 0, 300, Qt.LeftButton, Qt.NoModifier, 30)
            tryVerify(function () { return Inbox.requestCount("GET", "/scheduled") > before }, 5000)
        }
    }
}
