import QtQuick
import QtTest
import Sovra
import Sovra.Chat
import Sovra.Company
import Sovra.Inbox
import Sovra.Mail

// Pages of both shells end when they leave their stack: every page kind pushed and popped
// (on the inbox shell's stack, and on the company shell's stack and the stacks of its chat
// and narrow tasks tabs) is destroyed with its view model, a chat thread left by Back asks
// the service nothing more, and many openings and closings leave no view model behind.
Item {
    id: root
    width: 420
    height: 800

    Component { id: shellComp; InboxShell {} }
    Component { id: companyShellComp; CompanyShell {} }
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
                { tag: "security", url: "qrc:/Sovra/Settings/SecurityScreen.qml" },
                { tag: "two-step setup", url: "qrc:/Sovra/Settings/TwoFactorSetupScreen.qml" },
                { tag: "password", url: "qrc:/Sovra/Settings/ChangePasswordScreen.qml" },
                { tag: "account deletion", url: "qrc:/Sovra/Settings/DeleteAccountScreen.qml" },
                { tag: "signature", url: "qrc:/Sovra/Signature/SignatureScreen.qml" },
                { tag: "settings", url: "qrc:/Sovra/Settings/SettingsScreen.qml" },
                { tag: "contacts", url: "qrc:/Sovra/Contacts/ContactsScreen.qml" },
                { tag: "person's mails", url: "qrc:/Sovra/Contacts/PersonMailsScreen.qml" },
                { tag: "task list", url: "qrc:/Sovra/Tasks/TaskListScreen.qml" },
                { tag: "task", url: "qrc:/Sovra/Tasks/TaskDetailScreen.qml" },
                { tag: "search", open: "search" },
                { tag: "manager panel", open: "panel" },
                { tag: "company page", open: "company" }
            ]
        }
        // Opens a page on `stack` (`open` gives it), pops it, and finds it destroyed and the
        // view models alive in `counted` as they were.
        function openAndPop(stack, open, counted) {
            const before = Inbox.liveViewModels(counted)
            const holder = createTemporaryObject(holderComp, root)
            const depth = stack.depth
            holder.page = open()
            verify(holder.page, "pushed")
            compare(stack.depth, depth + 1)
            verify(Inbox.liveViewModels(counted) > before, "the page has a view model")
            stack.pop()
            settle()
            tryVerify(function () { return holder.page === null }, 3000, "the page is destroyed")
            compare(Inbox.liveViewModels(counted), before)
        }

        function test_poppedPageIsDestroyed(data) {
            const shell = makeShell()
            const stack = shell.stack
            let props = { stack: stack }
            if (data.props === "peer")
                props = { peer: aPeer() }
            else if (data.props === "ref")
                props = { ref: message() }
            compare(stack.depth, 1)
            openAndPop(stack, function () {
                if (data.open === "search") {
                    shell.openSearch()
                    return stack.currentItem
                }
                if (data.open === "panel") {
                    shell.openManagerPanel()
                    return stack.currentItem
                }
                if (data.open === "company") {
                    shell.openCompanyPage()
                    return stack.currentItem
                }
                return stack.push(data.url, props)
            }, shell)
        }

        // The company shell of a hosting session without a mailbox, narrow: its tasks tab is
        // the narrow tasks screen on a stack of its own.
        function makeCompanyShell() {
            verify(Inbox.start([]))
            verify(Inbox.signInCompany())
            const shell = createTemporaryObject(companyShellComp, root, { width: root.width, height: root.height })
            verify(shell)
            return shell
        }
        // A pair of colleagues who wrote to each other, as the company's chats page hands it out.
        function aPair(shell) {
            const page = shell.nav.open(CompanyNavigation.Chats)
            verify(page)
            tryVerify(function () { return page.list.itemAtIndex(0) !== null }, 8000, "the chats page listed a pair")
            const pair = page.list.itemAtIndex(0).record.pair
            shell.stack.pop()
            settle()
            return pair
        }
        // A colleague of the chat tab's list.
        function aTabPeer(chatStack) {
            const list = chatStack.get(0).item
            verify(list)
            tryVerify(function () { return list.model.view === ChatPeers.List }, 8000, "the chat tab's list settled")
            tryVerify(function () { return list.list.itemAtIndex(0) !== null })
            return list.list.itemAtIndex(0).record.peer
        }

        function test_companyPoppedPageIsDestroyed_data() {
            return [
                { tag: "dashboard", on: "shell", kind: CompanyNavigation.Dashboard, props: { embedded: false } },
                { tag: "mailboxes", on: "shell", kind: CompanyNavigation.Mailboxes },
                { tag: "company", on: "shell", kind: CompanyNavigation.Company },
                { tag: "packages", on: "shell", kind: CompanyNavigation.Packages, props: { domain: "" } },
                { tag: "invoices", on: "shell", kind: CompanyNavigation.Invoices },
                { tag: "company tasks", on: "shell", kind: CompanyNavigation.Tasks },
                { tag: "analytics", on: "shell", kind: CompanyNavigation.Analytics, props: { domain: "", embedded: false } },
                { tag: "chats", on: "shell", kind: CompanyNavigation.Chats },
                { tag: "chats thread", on: "shell", kind: CompanyNavigation.Thread, props: "pair" },
                { tag: "directory", on: "shell", kind: CompanyNavigation.Directory },
                { tag: "task views", on: "shell", kind: CompanyNavigation.TaskViews },
                { tag: "activation", on: "shell", url: "qrc:/Sovra/Company/ActivationScreen.qml", props: "stack" },
                { tag: "settings", on: "shell", url: "qrc:/Sovra/Settings/SettingsScreen.qml", props: "stack" },
                { tag: "chat tab's thread", on: "chat", url: "qrc:/Sovra/Chat/ChatThreadScreen.qml", props: "peer" },
                { tag: "narrow task list", on: "tasks", url: "qrc:/Sovra/Tasks/TaskListScreen.qml", props: "stack" },
                { tag: "narrow task", on: "tasks", url: "qrc:/Sovra/Tasks/TaskDetailScreen.qml", props: "stack" }
            ]
        }
        function test_companyPoppedPageIsDestroyed(data) {
            const shell = makeCompanyShell()
            const stack = data.on === "shell" ? shell.stack : shell.tabView(data.on === "chat" ? 1 : 2)
            verify(stack)
            compare(stack.depth, 1)
            let props = data.props || {}
            if (props === "pair")
                props = { pair: aPair(shell), domain: "" }
            else if (props === "peer")
                props = { peer: aTabPeer(stack) }
            else if (props === "stack")
                props = { stack: stack }
            openAndPop(stack, function () { return data.kind !== undefined ? shell.nav.open(data.kind, props) : stack.push(data.url, props) }, shell)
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
                { url: "qrc:/Sovra/Tasks/TaskDetailScreen.qml", props: { stack: stack } },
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
