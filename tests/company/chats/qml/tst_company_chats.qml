import QtQuick
import QtQuick.Templates as T
import QtTest
import Sovra
import Sovra.Company

// The team chats' screens against the stand-in: a pair's row opens its thread; the thread's
// Older button puts older pages in front while the messages in view keep their place, and
// goes once nothing is older; voice messages show as voice bubbles.
Item {
    id: page
    width: 420
    height: 800

    T.StackView {
        id: stack
        anchors.fill: parent
    }
    Component {
        id: chatsComp
        CompanyChatsScreen {}
    }
    Component {
        id: threadComp
        CompanyThreadScreen {}
    }

    TestCase {
        name: "CompanyChats"
        when: windowShown

        readonly property string domain: "nurlan-tikinti.az"

        function init() {
            verify(Chats.start(true))
            stack.clear()
        }
        function cleanup() {
            stack.clear()
        }
        function find(item, name) {
            var child = findChild(item, name)
            verify(child, "no " + name)
            return child
        }
        function openThread() {
            var screen = stack.push(threadComp, { pair: Chats.longPair(), domain: domain })
            verify(screen)
            tryVerify(function () { return screen.model.view === CompanyThreadModel.Thread }, 8000)
            return screen
        }
        // The delegate of the list's entry `key`, made by bringing it into view.
        function entryOf(list, key) {
            var index = list.model.indexOf(key)
            verify(index >= 0, "no entry " + key)
            list.positionViewAtIndex(index, ListView.Contain)
            list.forceLayout()
            var item = list.itemAtIndex(index)
            verify(item, "entry " + key + " not made")
            return item
        }

        function test_pair_opens_thread() {
            var screen = stack.push(chatsComp, {})
            tryVerify(function () { return screen.model.view === CompanyChatsModel.List }, 8000)
            compare(screen.model.domainName(), domain)
            var list = screen.list
            var row = entryOf(list, "aysel@nurlan-tikinti.az|leyla@nurlan-tikinti.az")
            compare(find(row, "pairTitle").text, "Aysel Quliyeva ↔ Leyla Məmmədova")
            verify(find(row, "pairSubtitle").text.indexOf("200 messages · ") === 0, find(row, "pairSubtitle").text)
            mouseClick(row)
            tryVerify(function () { return stack.depth === 2 && stack.currentItem.objectName === "companyThreadScreen" })
            var thread = stack.currentItem
            compare(thread.pair.aEmail, "aysel@nurlan-tikinti.az")
            compare(thread.domain, domain)
            tryVerify(function () { return thread.model.view === CompanyThreadModel.Thread }, 8000)
            compare(find(thread, "companyThreadBar").title, "Aysel Quliyeva ↔ Leyla Məmmədova")
        }

        function test_older_keeps_place() {
            var screen = openThread()
            var list = screen.list
            compare(list.count > 80, true) // messages and their day headers
            var older = find(screen, "companyThreadOlder")
            verify(older.visible && older.enabled)
            // The view opens at its top: the read-only banner, Older, then the first entry.
            var first = list.itemAtIndex(0)
            verify(first)
            var key = first.rowKey
            var offset = first.y - list.contentY
            verify(offset > older.height)

            var rounds = 0
            while (older.visible) {
                mouseClick(older)
                verify(!older.enabled || !screen.model.loadingOlder)
                tryVerify(function () { return !screen.model.loadingOlder }, 8000)
                ++rounds
                wait(50)
                // The entry that was at the top before stays where it was.
                var index = list.model.indexOf(key)
                verify(index > 0, "round " + rounds)
                var kept = list.itemAtIndex(index)
                verify(kept, "the kept entry is shown, round " + rounds)
                fuzzyCompare(kept.y - list.contentY, offset, 1)
                // The next round keeps the entry now at the top.
                list.positionViewAtBeginning()
                list.forceLayout()
                first = list.itemAtIndex(0)
                key = first.rowKey
                offset = first.y - list.contentY
                verify(rounds < 4)
            }
            compare(rounds, 2)
            compare(screen.model.hasMore, false)
        }

        function test_voice_bubbles() {
            var screen = openThread()
            var list = screen.list
            wait(100)
            screen.pinTop = false
            list.positionViewAtEnd()
            list.forceLayout()
            // Today's voice message is among the newest entries.
            tryVerify(function () { return findChild(list.contentItem, "voicePlayButton") !== null })
            var header = null
            for (var i = list.count - 1; i >= 0 && !header; --i) {
                var item = list.itemAtIndex(i)
                if (item && item.isHeader)
                    header = item
            }
            verify(header)
            compare(find(header, "threadDayHeader").text, "Today")
        }

        function test_failed_thread_retries() {
            Chats.answerThread(503, "{\"message\":\"Chats are resting.\"}", 0, 1)
            var screen = stack.push(threadComp, { pair: Chats.longPair(), domain: domain })
            tryVerify(function () { return screen.model.view === CompanyThreadModel.Error }, 8000)
            var error = find(screen, "companyThreadError")
            verify(error.visible)
            compare(find(error, "message").text, "Chats are resting.")
            var retry = find(error, "retryButton")
            tryVerify(function () { return retry.width > 0 && retry.visible })
            mouseClick(retry)
            tryVerify(function () { return screen.model.view === CompanyThreadModel.Thread }, 8000)
            verify(!error.visible)
        }
    }
}
