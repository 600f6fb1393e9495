import QtQuick
import QtTest
import Sovra
import Sovra.Inbox
import Sovra.Tasks

// Every page, sheet, dialog and question of the inbox shell belongs to the mailbox it was
// opened for: opened as one mailbox, with what the user typed there, and the mailbox then
// changed by the switcher or by a tap on the other mailbox's notification, it is gone; a
// tap on what is left of it does nothing, and no request leaves with the new mailbox's
// token carrying the first one's data.
Item {
    id: root
    width: 600
    height: 900

    Component {
        id: shellComp
        InboxShell {}
    }

    TestCase {
        name: "InboxPagesBound"
        when: windowShown

        // `a` is active at the start; the change makes `b` active.
        readonly property string a: "aysel@nurlan-tikinti.az"
        readonly property string b: "nurlan@nurlan-tikinti.az"
        readonly property string marker: "OnlyForAysel"

        /// Waits until `check` holds, for at most `ms`; whether it holds.
        function settles(check, ms) {
            for (let t = 0; t < ms && !check(); t += 50)
                wait(50)
            return check()
        }
        function make() {
            const shell = createTemporaryObject(shellComp, root, { width: root.width, height: root.height })
            verify(shell)
            return shell
        }
        function section(shell, which, name) {
            shell.nav.narrowSection = which
            shell.nav.go(which)
            let view = null
            tryVerify(() => (view = findChild(shell, name)) !== null, 8000, name)
            return view
        }
        function firstMessage(shell) {
            let list = null
            tryVerify(() => (list = shell.currentList()) && list.mailList.count > 0, 8000, "the list has rows")
            return list.mailList.rows.get(0).message
        }
        function pushed(shell, url, props) {
            const page = shell.stack.push(url, props !== undefined ? props : { stack: shell.stack })
            verify(page, url)
            return page
        }
        function onTop(shell, name) {
            tryVerify(() => shell.stack.currentItem && shell.stack.currentItem.objectName === name, 8000, name)
            return shell.stack.currentItem
        }
        /// Whether `view` (a page on the shell's stack or a popup) is still there for the user.
        function shown(shell, view) {
            if (!view || view.objectName === undefined)
                return false // destroyed
            if (view.opened !== undefined)
                return view.opened
            return shell.stack.find((item) => item === view) !== null
        }
        function personSheet(shell) {
            const message = firstMessage(shell)
            shell.showPersonSheet(message.from)
            let host = null
            tryVerify(() => (host = findChild(shell, "personSheetHost")) && host.panel.isOpen, 5000, "the person sheet")
            return host
        }

        // Opens the kind as mailbox `a` and types the marker where it takes input. Returns
        // { shown: whether it is still there, act: what a tap on it would do afterwards }.
        function open(shell, kind) {
            switch (kind) {
            case "reader": {
                const message = firstMessage(shell)
                shell.nav.openFromList(shell.nav.ref(message.uid, String(message.folderId), shell.model.folder))
                return { view: onTop(shell, "messageScreen") }
            }
            case "compose": {
                shell.compose()
                const page = onTop(shell, "composeScreen")
                page.compose.setSubject(marker)
                return { view: page }
            }
            case "chat thread": {
                const list = section(shell, InboxNavigation.Chat, "chatListScreen")
                tryVerify(() => list.list.itemAtIndex(0) !== null, 8000, "the chat list has rows")
                list.threadRequested(list.list.model.get(0).peer)
                return { view: onTop(shell, "chatThreadScreen") }
            }
            case "person sheet": {
                const host = personSheet(shell)
                return { shown: () => host.panel.isOpen }
            }
            case "person mails page": {
                personSheet(shell)._openMails(marker, "all", "Mails")
                return { view: onTop(shell, "personMailsPage") }
            }
            case "settings page": return { view: pushed(shell, "qrc:/Sovra/Settings/SettingsScreen.qml") }
            case "security page": return { view: pushed(shell, "qrc:/Sovra/Settings/SecurityScreen.qml") }
            case "signature page": return { view: pushed(shell, "qrc:/Sovra/Signature/SignatureScreen.qml") }
            case "password page": return { view: pushed(shell, "qrc:/Sovra/Settings/ChangePasswordScreen.qml") }
            case "deletion page": return { view: pushed(shell, "qrc:/Sovra/Settings/DeleteAccountScreen.qml") }
            case "two-step page": return { view: pushed(shell, "qrc:/Sovra/Settings/TwoFactorSetupScreen.qml") }
            case "contacts page": return { view: pushed(shell, "qrc:/Sovra/Contacts/ContactsScreen.qml", {}) }
            case "task form": {
                const todos = section(shell, InboxNavigation.Tasks, "tasksScreen")
                const sheet = todos.forms.edit(todos, undefined, TasksModel.Personal, 0)
                tryCompare(sheet, "opened", true)
                sheet.titleField.insert(0, marker)
                sheet.form.title = sheet.titleField.text
                sheet.form.note = marker
                return { view: sheet, act: () => sheet.submit() }
            }
            case "new-board dialog": {
                const todos = section(shell, InboxNavigation.Tasks, "tasksScreen")
                todos.forms.newBoard(todos, function () {})
                let form = null
                tryVerify(() => (form = findChild(root.Window.window.contentItem, "nameForm")) !== null, 5000)
                findChild(form, "nameField").text = marker
                const content = root.Window.window.contentItem
                return { shown: () => findChild(content, "nameForm") !== null,
                         act: () => mouseClick(findChild(content, "nameSave")) }
            }
            case "personal page": {
                const todos = section(shell, InboxNavigation.Tasks, "tasksScreen")
                todos.openView(TasksModel.Personal, 0, "Personal")
                return { view: onTop(shell, "taskListScreen") }
            }
            case "my work page": {
                const todos = section(shell, InboxNavigation.Tasks, "tasksScreen")
                todos.openView(TasksModel.Mine, 0, "My work")
                return { view: onTop(shell, "taskListScreen") }
            }
            case "sign-out question": {
                const profile = section(shell, InboxNavigation.Profile, "profileScreen")
                profile.confirmLogout()
                const dialog = findChild(profile, "confirmDialog")
                tryCompare(dialog, "opened", true)
                return { view: dialog, act: () => mouseClick(findChild(dialog, "confirmYes")) }
            }
            }
            fail("no such kind: " + kind)
        }

        function test_kind_data() {
            const kinds = ["reader", "compose", "chat thread", "person sheet", "person mails page",
                           "settings page", "security page", "signature page", "password page",
                           "deletion page", "two-step page", "contacts page", "task form",
                           "new-board dialog", "personal page", "my work page", "sign-out question"]
            const rows = []
            for (const kind of kinds) {
                rows.push({ tag: kind + ", switcher", kind: kind, tap: false })
                rows.push({ tag: kind + ", notification", kind: kind, tap: true })
            }
            return rows
        }
        function test_kind(data) {
            verify(Inbox.start([b, a]))
            compare(Inbox.activeEmail(), a)
            const shell = make()
            const opened = open(shell, data.kind)
            const isShown = opened.shown ? opened.shown : () => shown(shell, opened.view)
            verify(isShown(), "open")
            const mark = Inbox.mark()
            if (data.tap)
                Inbox.tap(b)
            else
                Inbox.switchTo(b)
            tryVerify(() => Inbox.activeEmail() === b, 5000)
            const gone = settles(() => !isShown(), 5000)
            // What the user could still tap does nothing for the new mailbox.
            if (opened.act && isShown())
                opened.act()
            wait(500)
            compare(Inbox.activeEmail(), b)
            compare(Inbox.accounts().length, 2, "both mailboxes stay signed in")
            compare(Inbox.carrying(mark, Inbox.tokenOf(b), marker), 0, "the first mailbox's input under the second's token")
            compare(Inbox.carrying(mark, Inbox.tokenOf(b), a, true), 0, "the first mailbox named in a change under the second's token: " + Inbox.requestsSince(mark, Inbox.tokenOf(b)))
            verify(gone, "gone after the change")
        }

        // A conversation under a compose page it opened leaves at once with that page, and
        // what was typed there goes with it; the keyboard's focus goes back to the page left
        // on top.
        function test_aPageUnderAnotherLeavesWithIt() {
            verify(Inbox.start([b, a]))
            const shell = make()
            shell.forceActiveFocus()
            open(shell, "chat thread")
            shell.stack.currentItem.writeEmail()
            const compose = onTop(shell, "composeScreen")
            compose.compose.setSubject(marker)
            compare(shell.stack.depth, 3)
            const mark = Inbox.mark()
            Inbox.switchTo(b)
            tryCompare(shell.stack, "depth", 1, 5000)
            wait(300)
            compare(Inbox.carrying(mark, Inbox.tokenOf(b), marker), 0)
            let focused = root.Window.window.activeFocusItem
            while (focused && focused !== shell.stack.currentItem)
                focused = focused.parent
            verify(focused, "the focus is on the page left on top: " + root.Window.window.activeFocusItem)
        }

        // A question asked again after the change is asked for the new mailbox, and its
        // answer signs that one out.
        function test_aQuestionAskedAfterTheChangeIsTheNewMailboxs() {
            verify(Inbox.start([b, a]))
            const shell = make()
            const profile = section(shell, InboxNavigation.Profile, "profileScreen")
            profile.confirmLogout()
            const dialog = findChild(profile, "confirmDialog")
            tryCompare(dialog, "opened", true)
            Inbox.switchTo(b)
            tryCompare(dialog, "opened", false, 5000)
            compare(dialog.AccountBound.address, a)
            profile.confirmLogout()
            tryCompare(dialog, "opened", true)
            compare(dialog.AccountBound.address, b)
            verify(dialog.AccountBound.current)
            mouseClick(findChild(dialog, "confirmYes"))
            tryVerify(() => Inbox.accounts().indexOf(b) < 0, 5000, "the new mailbox signed out")
            verify(Inbox.accounts().indexOf(a) >= 0)
        }
    }
}
