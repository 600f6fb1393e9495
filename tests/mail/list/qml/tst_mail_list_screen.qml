import QtQuick
import QtTest
import Sovra
import Sovra.Mail

// The mail list screen against the stand-in: which view shows in each case, the footer,
// further pages, swipes with Undo (pointer drag and the Delete key), the selection's bulk
// bar, and the keyboard.
Item {
    id: page
    width: 420
    height: 800

    Component {
        id: sheetComp
        MailFilterSheet {}
    }
    Component {
        id: screenComp
        MailListScreen {
            width: page.width
            height: page.height
        }
    }

    TestCase {
        name: "MailListScreen"
        when: windowShown

        // Every test starts a new identity, so each folder's list starts afresh.
        function init() {
            verify(Mail.signIn())
        }

        function make(folder) {
            return createTemporaryObject(screenComp, page, { folder: folder })
        }
        // The service's first page is shown: rows an earlier test left in the cache may
        // stand in before it (without paging) when the cache answers first.
        function settled(screen) {
            tryVerify(function () {
                var list = screen.mailList
                return list.view === MailList.List && !list.loading && !list.loadingMore && !list.fromCache
            }, 5000, "the list settled")
        }
        function entryAt(screen, index) {
            var list = screen.listView
            list.positionViewAtIndex(index, ListView.Contain)
            return list.itemAtIndex(index)
        }
        // Whether the named view, made only when first needed, exists and has `flag` set.
        function shown(screen, name, flag) {
            var item = findChild(screen, name)
            return item !== null && item[flag]
        }
        function selectByRightClick(entry) {
            mouseClick(findChild(entry, "mailRow"), 200, 30, Qt.RightButton)
        }
        /// Drags the list down from its top in steps of 20 pixels, as a hand would.
        function pull(list, steps) {
            mousePress(list, list.width / 2, 40)
            for (var step = 1; step <= steps; ++step)
                mouseMove(list, list.width / 2, 40 + step * 20, 16)
            mouseRelease(list, list.width / 2, 40 + steps * 20)
        }
        function moves() {
            return Mail.requestCount("POST", "/messages/move")
        }

        function test_skeletonWhileTheFirstPageLoads() {
            Mail.scriptList("spam", 0, 800)
            var screen = make("spam")
            // The skeleton is made in the background, frames after the screen.
            tryVerify(function () {
                var skeleton = findChild(screen, "skeleton")
                return skeleton !== null && skeleton.visible
            }, 500)
            verify(!findChild(screen, "listColumn").visible)
            verify(!shown(screen, "errorState", "visible"))
            tryVerify(function () { return findChild(screen, "listColumn").visible }, 5000)
            // It goes once the rows are there.
            tryVerify(function () {
                var skeleton = findChild(screen, "skeleton")
                return skeleton === null || !skeleton.visible
            })
            verify(screen.mailList.count > 0)
        }

        function test_errorStateRetries() {
            Mail.scriptList("Layihələr", 503)
            var screen = make("Layihələr")
            tryVerify(function () { return shown(screen, "errorState", "visible") }, 5000)
            var error = findChild(screen, "errorState")
            verify(!findChild(screen, "listColumn").visible)
            compare(findChild(error, "title").text, I18n.l.stateFailed)
            compare(findChild(error, "message").text, "The mail server is not answering.")
            Mail.clearScripts()
            mouseClick(findChild(error, "retryButton"))
            tryVerify(function () { return screen.mailList.count > 0 }, 5000)
            verify(findChild(screen, "listColumn").visible)
            tryVerify(function () { return !shown(screen, "errorState", "visible") })
        }

        function test_bannerOverRowsWhenRowsAreShown() {
            verify(Mail.seedCache("archive", 5))
            Mail.scriptList("archive", 503, 300)
            var screen = make("archive")
            var banner = findChild(screen, "errorBanner")
            tryVerify(function () { return banner.visible }, 5000)
            compare(banner.message, "The mail server is not answering.")
            compare(screen.mailList.count, 5)
            verify(findChild(screen, "listColumn").visible)
            verify(!shown(screen, "errorState", "visible"))
        }

        function test_emptyAndFilteredEmpty() {
            Mail.scriptList("Layihələr/Tender", 0, 0, true)
            var screen = make("Layihələr/Tender")
            settled(screen)
            var empty = findChild(screen, "emptyState")
            verify(empty && empty.visible)
            compare(findChild(empty, "title").text, "No messages")
            compare(findChild(empty, "message").text, "New mail will show up here.")
            verify(!findChild(screen, "allMessagesButton"))
            verify(!findChild(screen, "filterChip").visible)

            screen.mailList.setFilter(MailFilter.Unread)
            tryVerify(function () {
                var e = findChild(screen, "emptyState")
                return screen.mailList.view === MailList.List && e && findChild(e, "title").text === "No Unread messages"
            }, 5000)
            verify(findChild(screen, "filterChip").visible)
            var all = findChild(screen, "allMessagesButton")
            compare(all.text, "All messages")
            mouseClick(all)
            tryCompare(screen.mailList, "filter", MailFilter.All)
            verify(!findChild(screen, "filterChip").visible)
            compare(Mail.requestCount("GET", "/messages", "filter", "unread"), 1)
        }

        function test_theFilterChipClearsTheFilter() {
            var screen = make("sent")
            settled(screen)
            screen.mailList.setFilter(MailFilter.Starred)
            tryVerify(function () { return findChild(screen, "filterChip").visible }, 5000)
            mouseClick(findChild(screen, "filterChipClear"))
            tryCompare(screen.mailList, "filtered", false)
        }

        function test_pullToRefresh() {
            var screen = make("inbox")
            settled(screen)
            var list = screen.listView
            Mail.clearRequests()
            // A short pull does nothing; one past the mark refreshes.
            pull(list, 3)
            wait(200)
            compare(Mail.requestCount("GET", "/messages", "page", "1"), 0)
            pull(list, 14)
            tryVerify(function () { return Mail.requestCount("GET", "/messages", "page", "1") === 1 }, 5000)
            tryCompare(screen, "refreshing", false, 5000)
            compare(screen.mailList.count, 40)
        }

        function test_filterSheetPicksAFilter() {
            var sheet = createTemporaryObject(sheetComp, page, { current: MailFilter.Starred })
            var picked = []
            sheet.picked.connect(function (filter) { picked.push(filter) })
            sheet.open()
            tryCompare(sheet, "opened", true)
            var starred = findChild(sheet.contentItem, "filter_starred")
            verify(starred.selected)
            verify(!findChild(sheet.contentItem, "filter_all").selected)
            mouseClick(findChild(sheet.contentItem, "filter_unread"))
            compare(picked, [MailFilter.Unread])
            tryCompare(sheet, "visible", false)
        }

        function test_footerCountsLoadedRows() {
            Mail.scriptOnePage("sent", 300)
            var screen = make("sent")
            settled(screen)
            compare(screen.mailList.count, 40)
            verify(!screen.mailList.hasMore)
            var list = screen.listView
            list.positionViewAtEnd()
            tryVerify(function () { return list.footerItem && findChild(list.footerItem, "footerCount").visible })
            compare(findChild(list.footerItem, "footerCount").text, "40 messages")
        }

        function test_furtherPageAskedOnceNearTheEnd() {
            Mail.delayFurtherPages(700)
            var screen = make("inbox")
            settled(screen)
            var list = screen.listView
            list.contentY = list.originY + 300
            wait(50)
            compare(Mail.requestCount("GET", "/messages", "page", "2"), 0)
            list.positionViewAtEnd()
            tryVerify(function () { return screen.mailList.loadingMore })
            verify(findChild(list.footerItem, "footerSpinner").visible)
            verify(!findChild(list.footerItem, "footerCount").visible)
            for (var i = 0; i < 5; ++i) {
                list.contentY -= 20
                list.contentY += 20
            }
            tryCompare(screen.mailList, "count", 80, 5000)
            compare(Mail.requestCount("GET", "/messages", "page", "2"), 1)
        }

        // The parts of `item` that take room: visible, with a height, and not a Loader
        // with nothing loaded; top to bottom.
        function roomTaking(item) {
            var out = []
            for (var i = 0; i < item.children.length; ++i) {
                var c = item.children[i]
                if (!c.visible || c.height <= 0)
                    continue
                if (String(c).indexOf("QQuickLoader") === 0 && !c.item)
                    continue
                out.push(c)
            }
            out.sort(function (a, b) { return a.y - b.y })
            return out
        }
        // Where `parts`, stacked `spacing` apart from 0, leave a gap or overlap ("" when none).
        function stackGap(what, parts, spacing, height) {
            var bottom = 0
            for (var i = 0; i < parts.length; ++i) {
                var top = i === 0 ? 0 : bottom + spacing
                if (Math.abs(parts[i].y - top) > 0.5)
                    return what + ": part " + i + " at " + parts[i].y + " instead of " + top
                bottom = parts[i].y + parts[i].height
            }
            if (Math.abs(height - bottom) > 0.5)
                return what + ": " + height + " high for " + bottom + " of parts"
            return ""
        }
        // Every made entry of the list follows the previous one without a gap or an
        // overlap, and has no room inside for a part it does not show.
        function unpacked(list) {
            // The entries the list has made for its rows (not those kept for reuse).
            var entries = []
            for (var i = 0; i < list.count; ++i) {
                var made = list.itemAtIndex(i)
                if (made)
                    entries.push(made)
            }
            if (entries.length < 5)
                return "only " + entries.length + " entries made"
            for (var k = 0; k < entries.length; ++k) {
                var e = entries[k]
                if (k > 0 && e.index === entries[k - 1].index + 1) {
                    var prev = entries[k - 1]
                    if (Math.abs(e.y - (prev.y + prev.height)) > 0.5)
                        return "entry " + e.index + " at " + e.y + " after " + (prev.y + prev.height)
                }
                var gap = stackGap("entry " + e.index, roomTaking(e), 0, e.height)
                var row = findChild(e, "mailRow")
                var column = findChild(row, "subject").parent
                gap = gap || stackGap("row " + e.index, roomTaking(column), column.spacing, column.height)
                if (!gap && Math.abs(row.height - (column.y + column.height + 12)) > 0.5)
                    gap = "row " + e.index + ": " + row.height + " high"
                if (gap)
                    return gap
            }
            return ""
        }
        // The list settles its rows' heights before the next frame: give it a few.
        function comparePacked(list, where) {
            for (var t = 0; t < 20 && unpacked(list) !== ""; ++t)
                wait(10)
            compare(unpacked(list), "", where)
        }
        function scrollThrough(list, from, to) {
            var step = (to > from ? 1 : -1) * list.height * 0.8
            for (var y = from; to > from ? y < to : y > to; y += step) {
                list.contentY = y
                comparePacked(list, "at " + Math.round(y))
            }
        }

        function test_rowsStayPackedWhileScrollingAndAfterASwitch() {
            var screen = make("inbox")
            settled(screen)
            var list = screen.listView
            // Every page of the demo inbox (about 300 rows).
            // Each step waits for its page to arrive: on a busy machine the next page may not
            // have started loading when the end is reached.
            for (var guard = 0; screen.mailList.hasMore && guard < 20; ++guard) {
                var before = screen.mailList.count
                list.positionViewAtEnd()
                tryVerify(function () { return !screen.mailList.hasMore || screen.mailList.count > before }, 5000)
                tryVerify(function () { return !screen.mailList.loadingMore }, 5000)
            }
            verify(screen.mailList.count > 250)
            list.positionViewAtEnd()
            comparePacked(list, "at the end")
            var end = list.contentY
            scrollThrough(list, end, list.originY)
            scrollThrough(list, list.originY, end)

            // Another identity: the list is emptied, then filled again under the same view.
            list.contentY = list.originY + (end - list.originY) / 2
            wait(5)
            verify(Mail.signIn())
            settled(screen)
            tryVerify(function () { return screen.mailList.count >= 40 }, 5000)
            list.positionViewAtBeginning()
            comparePacked(list, "at the top after the switch")
            scrollThrough(list, list.originY, list.originY + list.contentHeight - list.height)
        }

        function test_swipeToArchiveThenUndo() {
            var screen = make("inbox")
            settled(screen)
            var entry = entryAt(screen, 1)
            var uid = entry.uid
            var row = findChild(entry, "mailRow")
            mouseDrag(row, 40, row.height / 2, row.width * 0.6, 0)
            tryCompare(screen.mailList, "count", 39)
            tryVerify(function () { return shown(screen, "snackBar", "open") })
            var snack = findChild(screen, "snackBar")
            compare(snack.message, "Moved to Archive")
            compare(snack.actionLabel, "Undo")
            // The Undo stays until it is used.
            wait(5300)
            verify(snack.open)

            Mail.clearRequests()
            snack.onAction()
            tryCompare(screen.mailList, "count", 40)
            tryVerify(function () { return moves() === 1 })
            compare(Mail.lastBodyValue("/messages/move", "folder"), "archive")
            compare(Mail.lastBodyValue("/messages/move", "target"), "inbox")
            compare(Mail.lastBodyValue("/messages/move", "uids")[0], uid)
            wait(300)
            compare(moves(), 1)
        }

        function test_aRefusedSwipeShowsNoSnackBar() {
            var screen = make("inbox")
            settled(screen)
            Mail.scriptPost("/messages/move", 500, "Trash is not available.")
            var row = findChild(entryAt(screen, 2), "mailRow")
            mouseDrag(row, row.width - 40, row.height / 2, -row.width * 0.6, 0)
            tryVerify(function () { return findChild(screen, "errorBanner").visible }, 5000)
            compare(findChild(screen, "errorBanner").message, "Trash is not available.")
            compare(screen.mailList.count, 40)
            verify(!shown(screen, "snackBar", "open"))
        }

        function test_noSwipeInTrashOrWhileSelecting() {
            var trash = make("trash")
            settled(trash)
            var count = trash.mailList.count
            var entry = entryAt(trash, 0)
            verify(!entry.swipeable)
            var row = findChild(entry, "mailRow")
            mouseDrag(row, 40, row.height / 2, row.width * 0.6, 0)
            wait(300)
            compare(findChild(entry, "slider").x, 0)
            compare(trash.mailList.count, count)
            trash.destroy()

            var screen = make("inbox")
            settled(screen)
            selectByRightClick(entryAt(screen, 0))
            tryCompare(screen.mailList, "selecting", true)
            var other = entryAt(screen, 1)
            verify(!other.swipeable)
            var otherRow = findChild(other, "mailRow")
            mouseDrag(otherRow, 40, otherRow.height / 2, otherRow.width * 0.6, 0)
            wait(300)
            compare(screen.mailList.count, 40)
            compare(moves(), 0)
        }

        function test_bulkArchiveReportsOnlyWhatHappened() {
            var screen = make("inbox")
            settled(screen)
            selectByRightClick(entryAt(screen, 0))
            // While selecting, a tap toggles.
            mouseClick(findChild(entryAt(screen, 3), "mailRow"), 200, 30)
            compare(screen.mailList.selectedCount, 2)
            var bar = findChild(screen, "bulkBar")
            verify(bar.visible)
            compare(findChild(bar, "bulkCount").text, "2 selected")

            Mail.scriptPost("/messages/bulk", 500, "The archive is full.")
            mouseClick(findChild(bar, "bulkArchive"))
            var banner = findChild(screen, "errorBanner")
            tryVerify(function () { return banner.visible }, 5000)
            compare(banner.message, "The archive is full.")
            wait(200)
            verify(!shown(screen, "snackBar", "open"))
            compare(screen.mailList.count, 40)

            Mail.clearScripts()
            selectByRightClick(entryAt(screen, 0))
            selectByRightClick(entryAt(screen, 3))
            compare(screen.mailList.selectedCount, 2)
            // The bar is made again for the new selection.
            mouseClick(findChild(findChild(screen, "bulkBar"), "bulkArchive"))
            tryVerify(function () { return shown(screen, "snackBar", "open") }, 5000)
            var snack = findChild(screen, "snackBar")
            compare(snack.message, "2 messages archived")
            compare(snack.actionLabel, "")
            compare(screen.mailList.count, 38)
            verify(!shown(screen, "bulkBar", "visible"))
        }

        function test_bulkMarkReadThenUnread() {
            var screen = make("inbox")
            settled(screen)
            // The demo inbox's newest rows are unread.
            verify(screen.mailList.rows.get(0).message.isUnread)
            selectByRightClick(entryAt(screen, 0))
            var mark = findChild(findChild(screen, "bulkBar"), "bulkMark")
            compare(mark.tooltip, "Mark as read")
            mouseClick(mark)
            verify(!screen.mailList.selecting)
            tryVerify(function () { return !screen.mailList.rows.get(0).message.isUnread })
            selectByRightClick(entryAt(screen, 0))
            compare(findChild(findChild(screen, "bulkBar"), "bulkMark").tooltip, "Mark as unread")
        }

        function test_keyboard() {
            var screen = make("inbox")
            settled(screen)
            var opened = []
            screen.openRequested.connect(function (ref) { opened.push(ref.uid) })
            var list = screen.listView
            // The focus makes the first row the current one (End, which loads further pages,
            // and Home are walked in the inbox's keyboard test).
            list.forceActiveFocus()
            compare(list.currentIndex, 0)
            keyClick(Qt.Key_Down)
            compare(list.currentIndex, 1)
            keyClick(Qt.Key_Return)
            compare(opened, [screen.mailList.rows.get(1).uid])

            keyClick(Qt.Key_Space)
            verify(screen.mailList.rows.get(1).selected)
            keyClick(Qt.Key_Space)
            verify(!screen.mailList.selecting)

            var uid = screen.mailList.rows.get(1).uid
            keyClick(Qt.Key_Delete)
            tryCompare(screen.mailList, "count", 39)
            tryVerify(function () { return shown(screen, "snackBar", "open") })
            var snack = findChild(screen, "snackBar")
            compare(snack.message, "Moved to Trash")
            tryVerify(function () { return moves() === 1 })
            compare(Mail.lastBodyValue("/messages/move", "target"), "trash")
            compare(Mail.lastBodyValue("/messages/move", "uids")[0], uid)

            Mail.clearRequests()
            keyClick(Qt.Key_F5)
            tryVerify(function () { return Mail.requestCount("GET", "/messages", "page", "1") === 1 })
        }

        // A row's accessible press opens its message as a tap does; neither takes the keys
        // from the list, whose Return then opens its current row.
        function test_rowPressLeavesTheKeysWithTheList() {
            var screen = make("inbox")
            settled(screen)
            var opened = []
            screen.openRequested.connect(function (ref) { opened.push(ref.uid) })
            var row = findChild(entryAt(screen, 2), "mailRow")
            row.Accessible.pressAction()
            compare(opened, [screen.mailList.rows.get(2).uid])
            mouseClick(row, row.width - 40, 20)
            compare(opened.length, 2)
            verify(screen.listView.activeFocus)
            verify(!row.activeFocus)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            compare(opened[2], screen.mailList.rows.get(3).uid)
        }
    }
}
