import QtQuick
import QtTest
import Sovra
import Sovra.Chat

// The chat list against the stand-in: its rows and their unread marks, a tap asking for
// the conversation, pull to refresh keeping the rows, the failure view with its retry and
// the empty view, which both scroll.
Item {
    id: page
    width: 420
    height: 760

    Component {
        id: listComp
        ChatListScreen {}
    }
    SignalSpy {
        id: requested
        signalName: "threadRequested"
    }

    TestCase {
        name: "ChatListScreen"
        when: windowShown

        readonly property string nurlan: "nurlan@nurlan-tikinti.az"

        function make() {
            var screen = createTemporaryObject(listComp, page, { width: page.width, height: page.height })
            verify(screen)
            return screen
        }
        function find(item, name) {
            var child = findChild(item, name)
            verify(child, "no " + name)
            return child
        }
        function listed(screen) {
            tryVerify(function () { return screen.model.view === ChatPeers.List }, 8000, "the list settled")
            tryVerify(function () { return screen.list.itemAtIndex(0) !== null })
            return screen.list
        }
        // A mouse pull of `dy` pixels on the list, in steps, then released (the list follows
        // once the drag threshold is passed).
        function pull(list, dy) {
            var x = list.width / 2
            mousePress(list, x, 40)
            for (var y = 40; y <= 40 + dy; y += 10)
                mouseMove(list, x, y, 16)
            mouseRelease(list, x, 40 + dy)
        }

        function init() {
            verify(Inbox.start([nurlan]))
        }
        function cleanup() {
            Inbox.clearScripts()
        }

        function test_rows() {
            Inbox.scriptChatList(0, 0, [
                { email: "anar@x.az", name: "Anar", is_manager: true, last_message: "  ", unread: 0 },
                { email: "fidan@x.az", name: "Fidan", last_message: "Salam", unread: 4,
                  last_at: "2026-03-02T09:15:00Z" }
            ])
            var screen = make()
            var list = listed(screen)
            compare(list.count, 2)
            // The first row is at the top: nothing of the loading view stays above it.
            compare(list.contentY, list.originY)
            compare(list.headerItem.height, 0)
            compare(list.itemAtIndex(0).y, 0)
            var plain = list.itemAtIndex(0)
            var unread = list.itemAtIndex(1)
            compare(find(plain, "name").text, "Anar")
            compare(find(plain, "preview").text, "Manager")
            verify(!find(plain, "unreadBadge").visible)
            verify(!find(plain, "time").visible)
            compare(find(unread, "preview").text, "Salam")
            verify(find(unread, "unreadBadge").visible)
            compare(find(unread, "unreadBadge").count, 4)
            verify(find(unread, "time").visible)
            // Unread: the name in the unread weight, the second line in the subject style.
            verify(find(unread, "name").font.weight > find(plain, "name").font.weight)
            verify(find(unread, "preview").font.weight > find(plain, "preview").font.weight)
            verify(find(unread, "preview").color !== find(plain, "preview").color)

            requested.target = screen
            requested.clear()
            mouseClick(unread)
            compare(requested.count, 1)
            compare(requested.signalArguments[0][0].email, "fidan@x.az")
        }

        function test_pullToRefreshKeepsTheRows() {
            var screen = make()
            var list = listed(screen)
            var rows = list.count
            var before = Inbox.requestCount("GET", "/chat")
            var indicator = find(screen, "pullIndicator")
            // The answer waits, so that the rows can be seen staying.
            Inbox.scriptChatList(0, 600)
            pull(list, 200)
            tryVerify(function () { return Inbox.requestCount("GET", "/chat") === before + 1 }, 3000, "asked again")
            verify(indicator.visible)
            compare(screen.model.view, ChatPeers.List)
            compare(list.count, rows)
            tryVerify(function () { return !indicator.visible }, 5000, "the indicator went with the answer")
            compare(list.count, rows)
            // A short pull asks nothing.
            pull(list, 30)
            wait(100)
            compare(Inbox.requestCount("GET", "/chat"), before + 1)
        }

        function test_failureRetries() {
            Inbox.scriptChatList(500)
            var screen = make()
            tryVerify(function () { return screen.model.view === ChatPeers.Error }, 8000)
            var error = find(screen, "chatError")
            verify(error.visible)
            compare(error.message, "The chat is not available.")
            Inbox.scriptChatList(0)
            mouseClick(find(error, "retryButton"))
            listed(screen)
        }

        function test_failureAndEmptyScrollForTheRefresh_data() {
            return [ { tag: "failure", status: 500 }, { tag: "nobody", status: 0 } ]
        }
        function test_failureAndEmptyScrollForTheRefresh(data) {
            if (data.status === 0)
                verify(Inbox.start([]))
            else
                Inbox.scriptChatList(data.status)
            var before = Inbox.requestCount("GET", "/chat")
            var screen = make()
            var view = data.status === 0 ? ChatPeers.Empty : ChatPeers.Error
            tryVerify(function () { return screen.model.view === view }, 8000)
            verify(find(screen, data.status === 0 ? "chatEmpty" : "chatError").visible)
            if (data.status === 0)
                compare(Inbox.requestCount("GET", "/chat"), before, "nothing is asked without a session")
            pull(screen.list, 200)
            // The failure view asks again; without a session there is nothing to ask.
            var asked = data.status === 0 ? before : before + 2
            tryVerify(function () { return Inbox.requestCount("GET", "/chat") === asked }, 5000)
            tryVerify(function () { return !find(screen, "pullSpinner").visible }, 5000)
            compare(screen.model.view, view)
        }
    }
}
