import QtQuick
import QtTest
import Sovra
import Sovra.Chat
import Sovra.Inbox
import Sovra.Mail

// Pages of the inbox shell end when they leave its stack: every page kind pushed and popped
// is destroyed with its view model, a chat thread left by Back asks the service nothing more,
// and many openings and closings leave no view model behind.
Item {
    id: root
    width: 420
    height: 800

    Component { id: shellComp; InboxShell {} }
    Component { id: listComp; ChatListScreen {} }
    // Holds a page weakly: a QObject in a var property reads as null once it is destroyed.
    Component { id: holderComp; QtObject { property var page: null } }

    TestCase {
        name: "PageLifetimes"
        when: windowShown

        readonly property string nurlan: "nurlan@nurlan-tikinti.az"

        function init() {
            verify(Inbox.start([nurlan]))
        }
        function cleanup() {
            Inbox.clearScripts()
        }

        function makeShell() {
            const shell = createTemporaryObject(shellComp, root, { width: root.width, height: root.height })
            verify(shell)
            return shell
        }
        // A colleague of the chat list, as its rows hand them out.
        function aPeer() {
            const list = createTemporaryObject(listComp, root, { width: root.width, height: root.height })
            tryVerify(function () { return list.model.view === ChatPeers.List }, 8000, "the chat list settled")
            tryVerify(function () { return list.list.itemAtIndex(0) !== null })
            const peer = list.list.itemAtIndex(0).record.peer
            list.destroy()
            return peer
        }
        function message() {
            const uid = Inbox.threadUid()
            verify(uid > 0)
            return MessageRefs.of(uid, "INBOX", "")
        }
        function settle() {
            wait(0)
            gc()
            wait(0)
        }

        function test_poppedPageIsDestroyed_data() {
            return [
                { tag: "chat thread", url: "qrc:/Sovra/Chat/ChatThreadScreen.qml", props: "peer" },
                { tag: "message", url: "qrc:/Sovra/Mail/MessageScreen.qml", props: "ref" },
                { tag: "compose", url: "qrc:/Sovra/Compose/ComposeScreen.qml" },
                { tag: "security", url: "qrc:/Sovra/More/SecurityScreen.qml" },
                { tag: "two-step setup", url: "qrc:/Sovra/More/TwoFactorSetupScreen.qml" },
                { tag: "password", url: "qrc:/Sovra/More/ChangePasswordScreen.qml" },
                { tag: "account deletion", url: "qrc:/Sovra/More/DeleteAccountScreen.qml" },
                { tag: "signature", url: "qrc:/Sovra/Settings/SignatureScreen.qml" },
                { tag: "settings", url: "qrc:/Sovra/More/SettingsPage.qml" },
                { tag: "contacts", url: "qrc:/Sovra/Contacts/ContactsScreen.qml" },
                { tag: "person's mails", url: "qrc:/Sovra/Contacts/PersonMailsPage.qml" },
                { tag: "task list", url: "qrc:/Sovra/Todos/TaskListScreen.qml" },
                { tag: "task", url: "qrc:/Sovra/Todos/TaskDetailScreen.qml" }
            ]
        }
        function test_poppedPageIsDestroyed(data) {
            const shell = makeShell()
            const stack = shell.stack
            let props = { stack: stack }
            if (data.props === "peer")
                props = { peer: aPeer() }
            else if (data.props === "ref")
                props = { ref: message() }
            const before = Inbox.liveViewModels(shell)
            const holder = createTemporaryObject(holderComp, root)
            holder.page = stack.push(data.url, props)
            verify(holder.page, "pushed")
            compare(stack.depth, 2)
            verify(Inbox.liveViewModels(shell) > before, "the page has a view model")
            stack.pop()
            settle()
            tryVerify(function () { return holder.page === null }, 3000, "the page is destroyed")
            compare(Inbox.liveViewModels(shell), before)
        }

        // Opened, the thread polls; left by Back, it asks nothing more (its poll went with it).
        function test_threadLeftByBackStopsAsking() {
            const shell = makeShell()
            const peer = aPeer()
            // The thread's reads, however the address is written into the path.
            const reads = function () {
                return Inbox.requestCount("GET", "/chat/" + peer.email)
                     + Inbox.requestCount("GET", "/chat/" + encodeURIComponent(peer.email))
            }
            shell.openChat(peer)
            tryVerify(function () { return reads() >= 1 }, 8000, "the thread loaded")
            const page = shell.stack.currentItem
            verify(page.isPage)
            page.back()
            compare(shell.stack.depth, 1)
            settle()
            const asked = reads()
            // Longer than the poll's period.
            wait(5600)
            compare(reads(), asked)
        }

        // A hundred openings and closings of a message, a task and a chat thread leave as
        // many view models alive as before.
        function test_manyOpeningsLeaveNothingBehind() {
            const shell = makeShell()
            const stack = shell.stack
            const pages = [
                { url: "qrc:/Sovra/Mail/MessageScreen.qml", props: { ref: message() } },
                { url: "qrc:/Sovra/Todos/TaskDetailScreen.qml", props: { stack: stack } },
                { url: "qrc:/Sovra/Chat/ChatThreadScreen.qml", props: { peer: aPeer() } }
            ]
            settle()
            const before = Inbox.liveViewModels(shell)
            for (let i = 0; i < 100; ++i) {
                const p = pages[i % pages.length]
                verify(stack.push(p.url, p.props))
                if (i % 10 === 0)
                    wait(0)
                stack.pop()
            }
            settle()
            tryCompare(stack, "depth", 1)
            tryVerify(function () { return Inbox.liveViewModels(shell) === before }, 3000,
                      "view models alive: " + Inbox.liveViewModels(shell) + ", before: " + before)
        }
    }
}
