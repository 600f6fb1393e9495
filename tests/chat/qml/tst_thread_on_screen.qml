import QtQuick
import QtQuick.Window
import QtTest
import Sovra
import Sovra.Chat
import Sovra.Company
import Sovra.Inbox

// A chat thread in the shells, as the client runs it (a 1200×800 window, the wide layout):
// the service marks what a thread fetches read, so a thread that is not on screen (under
// another tab, under a page it opened, in a minimised window) asks nothing, and loads at
// once when it shows again; a colleague's answer to a message just sent comes into view.
Item {
    id: root
    width: 1200
    height: 800

    Component { id: shellComp; InboxShell {} }
    Component { id: companyShellComp; CompanyShell {} }

    TestCase {
        name: "ThreadOnScreen"
        when: windowShown

        readonly property string nurlan: "nurlan@nurlan-tikinti.az"

        function cleanup() {
            const w = root.Window.window
            if (w && w.visibility === Window.Minimized)
                w.showNormal()
            Inbox.clearScripts()
            Inbox.setChatPollPeriod(0)
        }

        // The thread opened from the shell's chat list by a tap on its first row: the
        // inbox shell of a staff mailbox, or the company shell's chat tab.
        function openThread(kind) {
            let shell, list, stack
            if (kind === "company") {
                verify(Inbox.start([]))
                verify(Inbox.signInCompany())
                shell = createTemporaryObject(companyShellComp, root, { width: root.width, height: root.height })
                shell.nav.tab = CompanyNavigation.ChatTab
                stack = shell.tabView(CompanyNavigation.ChatTab)
                verify(stack)
                tryVerify(function () { list = stack.get(0).item; return list && list.list.itemAtIndex(0) !== null },
                          8000, "the chat tab's list has rows")
            } else {
                verify(Inbox.start([nurlan]))
                shell = createTemporaryObject(shellComp, root, { width: root.width, height: root.height })
                shell.nav.go(InboxNavigation.Chat)
                stack = shell.stack
                tryVerify(function () {
                    list = findChild(shell, "chatListScreen")
                    return list && list.list.itemAtIndex(0) !== null
                }, 8000, "the chat list has rows")
            }
            verify(shell)
            const depth = stack.depth
            mouseClick(list.list.itemAtIndex(0))
            tryCompare(stack, "depth", depth + 1)
            const page = stack.currentItem
            tryVerify(function () { return page.thread.view === ChatThreadModel.List && page.thread.me !== "" },
                      8000, "the thread loaded")
            return { shell: shell, stack: stack, page: page, peer: page.thread.peer.email, me: page.thread.me }
        }
        function reads(peer) {
            return Inbox.requestCount("GET", "/chat/" + peer)
                 + Inbox.requestCount("GET", "/chat/" + encodeURIComponent(peer))
        }
        function lastBody(page) {
            const rows = page.thread.messages
            return rows.count > 0 ? rows.get(rows.count - 1).message.body : ""
        }

        function test_aThreadNotOnScreenAsksNothing_data() {
            return [
                { tag: "another tab of the company shell", kind: "company", hide: "tab" },
                { tag: "the compose page over the inbox shell's thread", kind: "inbox", hide: "compose" },
                { tag: "a minimised window", kind: "inbox", hide: "minimise" },
                { tag: "a minimised window, company shell", kind: "company", hide: "minimise" }
            ]
        }
        function test_aThreadNotOnScreenAsksNothing(data) {
            Inbox.setChatPollPeriod(200)
            const t = openThread(data.kind)
            verify(t.page.thread.shown)
            let compose = null
            if (data.hide === "tab") {
                t.shell.nav.tab = CompanyNavigation.PanelTab
            } else if (data.hide === "compose") {
                t.page.writeEmail()
                tryCompare(t.stack, "depth", 3)
                compose = t.stack.currentItem
            } else {
                root.Window.window.showMinimized()
                tryCompare(root.Window.window, "visibility", Window.Minimized)
            }
            tryCompare(t.page.thread, "shown", false)
            // A load asked before comes in; then the reads stop (a poll that went on would
            // keep them moving).
            let asked = -1
            for (let i = 0; i < 12 && reads(t.peer) !== asked; ++i) {
                asked = reads(t.peer)
                wait(1000)
            }
            compare(reads(t.peer), asked, "the reads stopped")
            const text = "Yoxlama bitdi, " + data.tag
            const id = Inbox.chatFrom(t.peer, t.me, text)
            // Many poll periods: nothing is fetched, so the message stays unread.
            wait(1200)
            compare(reads(t.peer), asked)
            verify(!Inbox.chatRead(id))

            // Shown again, it loads at once, not at its next poll.
            Inbox.setChatPollPeriod(60000)
            if (data.hide === "tab")
                t.shell.nav.tab = CompanyNavigation.ChatTab
            else if (data.hide === "compose")
                t.stack.pop()
            else
                root.Window.window.showNormal()
            tryCompare(t.page.thread, "shown", true)
            tryVerify(function () { return lastBody(t.page) === text }, 8000, "the message came")
            verify(Inbox.chatRead(id))
            compare(reads(t.peer), asked + 1)
        }

        // Several times in a row: the user sends, the colleague answers, the poll brings the
        // answer, and its bubble is in view whole, under the pinned end of the list.
        function test_anAnswerToASentMessageComesIntoView_data() {
            return [ { tag: "inbox shell", kind: "inbox" }, { tag: "company shell", kind: "company" } ]
        }
        function test_anAnswerToASentMessageComesIntoView(data) {
            Inbox.setChatPollPeriod(400)
            const t = openThread(data.kind)
            const l = findChild(t.page, "threadMessages")
            verify(l)
            const input = findChild(t.page, "messageInput")
            const answer = "Sabah saat doqquzda obyektdə görüşək, beton qəbulunu birlikdə yoxlayaq, "
                         + "sonra aktı imzalayaq və sənədləri ofisə aparaq. Nəqliyyatı mən təşkil edirəm. "
            for (let round = 0; round < 6; ++round) {
                const count = t.page.thread.messages.count
                if (round === 2) {
                    // The user looks back a little and comes back to the end by the wheel.
                    mouseWheel(l, l.width / 2, l.height / 2, 0, 120)
                    tryVerify(function () { return !l.moving && !l.atYEnd }, 3000)
                    mouseWheel(l, l.width / 2, l.height / 2, 0, -480)
                    tryVerify(function () { return !l.moving && l.atYEnd }, 3000)
                }
                input.forceActiveFocus()
                keyClick(Qt.Key_O)
                keyClick(Qt.Key_K)
                tryCompare(t.page.thread, "hasText", true)
                keyClick(Qt.Key_Return)
                tryCompare(t.page.thread.messages, "count", count + 1)
                // The colleague answers once the message reached the service: at once, or
                // after a poll or two.
                tryVerify(function () {
                    const rows = t.page.thread.messages
                    return rows.get(rows.count - 1).message.id > 0
                }, 5000, "the own message was stored")
                if (round % 2 === 1)
                    wait(500)
                const text = answer + data.tag + " " + round
                const id = Inbox.chatFrom(t.peer, t.me, text)
                tryVerify(function () { return lastBody(t.page) === text }, 8000, "round " + round + ": the answer came")
                verify(Inbox.chatRead(id))
                tryVerify(function () {
                    const last = l.itemAtIndex(l.count - 1)
                    return last !== null && last.height > 40
                           && last.mapToItem(l, 0, last.height).y <= l.height + 0.5
                }, 3000, "round " + round + ": the answer is in view")
                // And it stays there once the rows have settled.
                wait(200)
                const last = l.itemAtIndex(l.count - 1)
                verify(last !== null && last.mapToItem(l, 0, last.height).y <= l.height + 0.5,
                       "round " + round + ": the answer stayed in view")
            }
        }
    }
}
