import QtQuick
import QtTest
import Sovra
import Sovra.Chat
import SovraTest

// The chat screens by keyboard alone: a chat opened from the list and a message of two lines
// sent with keys only, and Tab over every screen visiting each control once, in order, and
// coming back. (The contacts and the directory have theirs in tests/contacts/keys.)
Item {
    id: page
    width: 420
    height: 800

    readonly property string leyla: "leyla@nurlan-tikinti.az"

    Component {
        id: stackComp
        PageStack {
            id: stack
            anchors.fill: parent
            initialItem: ChatListScreen {
                onThreadRequested: (peer) => stack.push(threadComp, { peer: peer })
            }
        }
    }
    Component { id: threadComp; ChatThreadScreen {} }
    Component {
        id: bareStackComp
        PageStack {
            anchors.fill: parent
            initialItem: Item {}
        }
    }
    Component { id: listComp; ChatListScreen { anchors.fill: parent } }

    TestCase {
        name: "ChatByKeys"
        when: windowShown

        function init() {
            Chat.reset()
        }
        function cleanup() {
            Chat.reset()
        }
        function focused() {
            return page.Window.activeFocusItem
        }
        function type(text) {
            for (const ch of text)
                keyClick(ch)
        }

        function test_openAChatAndSendALineBreak() {
            Chat.converse(page.leyla, [{ mine: false, body: "Salam", minutesAgo: 3 }])
            const stack = createTemporaryObject(stackComp, page)
            const list = stack.currentItem
            tryVerify(() => list.model.view === ChatPeers.List && list.list.itemAtIndex(0) !== null, 8000)
            waitForRendering(list)

            // Tab brings the focus to the first row; Down walks the rows to her.
            keyClick(Qt.Key_Tab)
            compare(focused(), list.list.itemAtIndex(0))
            verify(focused().visualFocus)
            for (let i = 0; i < list.list.count && focused().info.email !== page.leyla; ++i)
                keyClick(Qt.Key_Down)
            compare(focused().info.email, page.leyla)
            verify(focused().visualFocus)
            keyClick(Qt.Key_End)
            compare(focused(), list.list.itemAtIndex(list.list.count - 1))
            keyClick(Qt.Key_Home)
            compare(focused(), list.list.itemAtIndex(0))
            for (let i = 0; i < list.list.count && focused().info.email !== page.leyla; ++i)
                keyClick(Qt.Key_Down)

            // Enter opens her thread, with the keyboard in its message field.
            keyClick(Qt.Key_Return)
            tryCompare(stack, "depth", 2)
            const thread = stack.currentItem
            compare(thread.objectName, "chatThreadScreen")
            tryVerify(() => thread.thread.view === ChatThreadModel.List, 5000)
            tryCompare(focused(), "objectName", "messageInput")

            type("salam")
            keyClick(Qt.Key_Return, Qt.ShiftModifier)
            type("necesen")
            compare(focused().text, "salam\nnecesen")
            compare(Chat.bodies("POST", "/chat/").length, 0)
            keyClick(Qt.Key_Return)
            tryVerify(() => Chat.bodies("POST", "/chat/").length === 1, 5000)
            const body = JSON.parse(Chat.bodies("POST", "/chat/")[0])
            compare(Object.values(body).filter((v) => v === "salam\nnecesen").length, 1, JSON.stringify(body))
            compare(focused().text, "")

            // Enter with nothing to send sends nothing; Escape goes back to the row that
            // opened the thread.
            keyClick(Qt.Key_Return)
            compare(Chat.bodies("POST", "/chat/").length, 1)
            keyClick(Qt.Key_Escape)
            tryCompare(stack, "depth", 1)
            compare(focused().info.email, page.leyla)
        }
    }

    TestCase {
        name: "ThreadByKeys"
        when: windowShown

        function init() {
            Chat.reset()
        }
        function cleanup() {
            Chat.reset()
        }
        function focused() {
            return page.Window.activeFocusItem
        }

        // A message that failed: Shift+Tab from the field reaches its retry, which Enter
        // presses; Escape leaves the page.
        function test_retryAFailedMessage() {
            Chat.converse(page.leyla, [{ mine: false, body: "Salam", minutesAgo: 3 }])
            const stack = createTemporaryObject(bareStackComp, page)
            const screen = stack.push(threadComp, { peer: Chat.peer(page.leyla) })
            tryVerify(() => screen.thread.view === ChatThreadModel.List, 5000)
            tryCompare(focused(), "objectName", "messageInput")
            Chat.fail("send", 500)
            keyClick(Qt.Key_O)
            keyClick(Qt.Key_K)
            keyClick(Qt.Key_Enter)
            tryVerify(() => findChild(screen, "retryArea") !== null && findChild(screen, "retryArea").visible, 5000)
            compare(Chat.count("POST", "/chat/"), 1)

            keyClick(Qt.Key_Tab, Qt.ShiftModifier)
            compare(focused().objectName, "chatBubble")
            verify(focused().failed)
            verify(focused().visualFocus)
            keyClick(Qt.Key_Return)
            tryVerify(() => Chat.count("POST", "/chat/") === 2, 5000)
            keyClick(Qt.Key_Escape)
            tryCompare(stack, "depth", 1)
        }
    }

    TestCase {
        name: "TabOrder"
        when: windowShown

        function init() {
            Chat.reset()
        }
        function cleanup() {
            Chat.reset()
        }

        function test_everyControlOnceInOrder_data() {
            return [
                { tag: "chat list", make: function () {
                    const s = createTemporaryObject(listComp, page)
                    tryVerify(() => s.model.view === ChatPeers.List && s.list.itemAtIndex(0) !== null, 8000)
                    return s
                } },
                { tag: "thread", make: function () {
                    Chat.converse(page.leyla, [{ mine: false, body: "Salam", minutesAgo: 5 },
                                               { mine: false, voice: true, minutesAgo: 4 },
                                               { mine: true, body: "Bəli", minutesAgo: 3 }])
                    const s = createTemporaryObject(threadComp, page, { width: page.width, height: page.height,
                                                                        peer: Chat.peer(page.leyla) })
                    tryVerify(() => s.thread.view === ChatThreadModel.List, 5000)
                    tryVerify(() => findChild(s, "voicePlayButton") !== null, 5000)
                    return s
                } }
            ]
        }
        function test_everyControlOnceInOrder(data) {
            const screen = data.make()
            waitForRendering(screen)
            const w = TabWalk.walk(screen)
            verify(w.visited.length > 1, JSON.stringify(w.visited))
            compare(w.missing, [])
            compare(w.repeated, [])
            compare(w.outside, [])
            compare(w.unnamed, [])
            verify(w.returned, JSON.stringify(w.visited))
            verify(w.backwards, JSON.stringify(w.visited))
        }
    }
}
