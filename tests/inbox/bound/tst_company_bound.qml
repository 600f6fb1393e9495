import QtQuick
import QtTest
import Sovra
import Sovra.Company

// Every page, sheet and dialog of the company shell belongs to the company session it was
// opened for: opened there, and a mailbox then made active (a staff mailbox opened in the
// manager view, or a mailbox signed in), it is gone; a tap on what is left of it does
// nothing, and no request leaves with the mailbox's token carrying the company's data.
Item {
    id: root
    width: 1200
    height: 900

    Component {
        id: shellComp
        CompanyShell {}
    }

    TestCase {
        name: "CompanyPagesBound"
        when: windowShown

        // The mailbox that becomes active, and a mailbox of the company that the pages act on
        // (named nowhere else).
        readonly property string b: "aysel@nurlan-tikinti.az"
        readonly property string member: "only-company@nurlan-tikinti.az"

        /// Waits until `check` holds, for at most `ms`; whether it holds.
        function settles(check, ms) {
            for (let t = 0; t < ms && !check(); t += 50)
                wait(50)
            return check()
        }
        function make(width) {
            const shell = createTemporaryObject(shellComp, root, { width: width, height: root.height })
            verify(shell)
            return shell
        }
        function page(shell, which, props) {
            const opened = CompanyPageActions.open(shell.tabView(0), which, props || {})
            verify(opened, "page " + which)
            tryCompare(shell.stack, "currentItem", opened)
            return { shown: () => shell.stack.find((item) => item === opened) !== null }
        }
        function popup(view) {
            tryCompare(view, "opened", true)
            return function () { return view && view.objectName !== undefined && view.opened }
        }

        // Opens the kind in the company session. Returns { shown, act }.
        function open(shell, kind) {
            switch (kind) {
            case "dashboard page": return page(shell, CompanyNavigation.Dashboard)
            case "mailboxes page": return page(shell, CompanyNavigation.Mailboxes)
            case "company page": return page(shell, CompanyNavigation.Company)
            case "packages page": return page(shell, CompanyNavigation.Packages, { domain: "" })
            case "invoices page": return page(shell, CompanyNavigation.Invoices)
            case "tasks page": return page(shell, CompanyNavigation.Tasks)
            case "analytics page": return page(shell, CompanyNavigation.Analytics, { domain: "", embedded: false })
            case "chats page": return page(shell, CompanyNavigation.Chats)
            case "directory page": return page(shell, CompanyNavigation.Directory)
            case "task views page": return page(shell, CompanyNavigation.TaskViews)
            case "invoice sheet": {
                const host = InvoiceSheets.showInvoiceSheet(shell.tabView(0),
                                                            Inbox.invoice('{"id":41,"number":"2026-0012","status":"unpaid","total":4.9}'))
                verify(host)
                tryCompare(host.panel, "isOpen", true)
                return { shown: () => host && host.objectName !== undefined && host.panel.isOpen,
                         act: () => host._pay() }
            }
            case "member sign-out question": {
                const screen = CompanyPageActions.open(shell.tabView(0), CompanyNavigation.Mailboxes, {})
                tryCompare(shell.stack, "currentItem", screen)
                screen.runAction(MailboxesModel.SignOut, { email: member, label: "Leyla" })
                const dialog = findChild(screen, "mailboxConfirm")
                verify(dialog, "the question")
                return { shown: popup(dialog), act: () => dialog.confirm() }
            }
            case "mailbox password dialog": {
                const screen = CompanyPageActions.open(shell.tabView(0), CompanyNavigation.Mailboxes, {})
                tryCompare(shell.stack, "currentItem", screen)
                const dialog = screen.changePassword({ email: member, label: "Leyla" })
                return { shown: popup(dialog), act: () => dialog.confirm() }
            }
            }
            fail("no such kind: " + kind)
        }

        function test_kind_data() {
            const kinds = ["dashboard page", "mailboxes page", "company page", "packages page", "invoices page",
                           "tasks page", "analytics page", "chats page", "directory page", "task views page",
                           "invoice sheet", "member sign-out question", "mailbox password dialog"]
            const rows = []
            for (const kind of kinds) {
                rows.push({ tag: kind + ", manager view", kind: kind, manager: true })
                rows.push({ tag: kind + ", mailbox sign-in", kind: kind, manager: false })
            }
            return rows
        }
        function test_kind(data) {
            verify(Inbox.start([]))
            verify(Inbox.signInCompany())
            compare(Inbox.activeEmail(), "")
            const shell = make(1200)
            const opened = open(shell, data.kind)
            verify(opened.shown(), "open")
            const mark = Inbox.mark()
            if (data.manager)
                verify(Inbox.openAsManager(b))
            else
                verify(Inbox.signIn(b))
            compare(Inbox.activeEmail(), b)
            const gone = settles(() => !opened.shown(), 5000)
            // What the user could still tap does nothing for the mailbox.
            if (opened.act && opened.shown())
                opened.act()
            wait(500)
            compare(Inbox.carrying(mark, Inbox.tokenOf(b), member, true), 0, "a colleague's mailbox acted on under the new token: " + Inbox.requestsSince(mark, Inbox.tokenOf(b)))
            compare(Inbox.carrying(mark, Inbox.tokenOf(b), "/invoices/41"), 0, "the company's invoice under the new token")
            verify(gone, "gone after the change")
        }
    }
}
