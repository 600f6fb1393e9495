import QtQuick
import QtQuick.Window
import QtQuick.Templates as T
import QtTest
import Sovra
import Sovra.Contacts

// The person sheet as the shell opens it: a dialog or a bottom sheet by the window's width,
// the add button's spinner and outcomes, the copy row, and the pages it leads to.
Item {
    id: root
    width: 400
    height: 300

    readonly property int success: 0
    readonly property int refused: 1
    readonly property int broken: 2

    Component {
        id: windowComp
        Window {
            property alias host: host
            property alias stack: stack
            visible: true
            height: 760
            color: AppColors.background
            T.StackView {
                id: stack
                anchors.fill: parent
                initialItem: Item {}
            }
            PersonSheetHost {
                id: host
                stack: stack
            }
        }
    }

    TestCase {
        name: "PersonSheet"
        when: windowShown

        readonly property string nurlan: "nurlan@nurlan-tikinti.az"

        function initTestCase() {
            ThemeEnv.animationsEnabled = false
            I18n.setLanguage("en")
        }
        function init() {
            verify(Person.start([nurlan]))
        }
        function open(width, address) {
            const win = createTemporaryObject(windowComp, root, { width: width })
            verify(win)
            tryCompare(win, "visible", true)
            win.host.showPersonSheet(address || Person.address("orxan@memar-demo.az", "Orxan Səfərli"))
            tryVerify(() => win.host.panel.contentItem !== null)
            const sheet = win.host.panel.contentItem
            waitForRendering(sheet)
            return win
        }
        function sheetOf(win) { return win.host.panel.contentItem }
        function part(win, name) {
            const item = findChild(sheetOf(win), name)
            verify(item, "no " + name)
            return item
        }

        function test_dialogOrSheetByWidth_data() {
            return [{ tag: "999 is a sheet", width: 999, form: PanelForm.Sheet },
                    { tag: "1000 is a dialog", width: 1000, form: PanelForm.Dialog }]
        }
        function test_dialogOrSheetByWidth(data) {
            const win = open(data.width)
            compare(win.host.panel.shownAs, data.form)
            const sheet = sheetOf(win)
            compare(part(win, "personName").text, "Orxan Səfərli")
            if (data.form === PanelForm.Dialog) {
                const dialog = findChild(win.host.panel, "adaptiveDialog")
                verify(dialog)
                compare(sheet.width, 420)
                // Only the height it needs, at most 640.
                compare(dialog.height, Math.min(640, sheet.implicitHeight))
                verify(dialog.height <= 640)
                compare(dialog.background.radius, 12)
            } else {
                const drawer = findChild(win.host.panel, "adaptiveSheet")
                verify(drawer)
                compare(sheet.width, Math.min(data.width, 640))
                // 92 % of the window's height whatever its content, top corners of 18.
                compare(drawer.height, Math.round(win.height * 0.92))
                compare(drawer.background.children[0].radius, 18)
            }
            mouseClick(part(win, "personClose"))
            tryCompare(win.host.panel, "shownAs", PanelForm.None)
        }

        function test_internalBadge() {
            let win = open(1000, Person.address("leyla@NURLAN-TIKINTI.AZ"))
            compare(part(win, "personBadge").children[0].text, "Internal contact")
            compare(part(win, "personName").text, "leyla@NURLAN-TIKINTI.AZ")
            win.host.close()
            tryCompare(win.host.panel, "shownAs", PanelForm.None)
            win.host.showPersonSheet(Person.address("orxan@memar-demo.az"))
            tryVerify(() => win.host.panel.contentItem !== null)
            compare(findChild(sheetOf(win), "personBadge").children[0].text, "External contact")
        }

        function test_addShowsASpinnerThenItsOutcome_data() {
            return [{ tag: "refused", outcome: root.refused, text: "This address is already a contact.", added: false },
                    { tag: "broken", outcome: root.broken, text: I18n.l.errUnexpected, added: false },
                    { tag: "added", outcome: root.success, text: "Added to contacts.", added: true }]
        }
        function test_addShowsASpinnerThenItsOutcome(data) {
            Person.holdAdds()
            const win = open(1000)
            tryVerify(() => Person.contactsSettled(), 5000)
            const add = part(win, "personAddContact")
            verify(add.enabled)
            verify(!findChild(add, "actionSpinner").visible)
            mouseClick(findChild(add, "actionCircle"))
            tryVerify(() => findChild(add, "actionSpinner").visible)
            verify(!add.enabled)
            mouseClick(findChild(add, "actionCircle"))
            compare(Person.adds(), 1)
            Person.finish(data.outcome)
            tryVerify(() => win.host._bar && win.host._bar.open && win.host._bar.message === data.text, 5000)
            verify(!findChild(add, "actionSpinner").visible)
            compare(add.enabled, !data.added)
            compare(add.label, data.added ? "In contacts" : "Add to contacts")
        }

        function test_copyRowCopiesAndConfirms() {
            const win = open(1000)
            const row = part(win, "personCopyRow")
            compare(row.Accessible.name, "Copy address: orxan@memar-demo.az")
            mouseClick(row)
            compare(Person.copied(), "orxan@memar-demo.az")
            tryVerify(() => findChild(row, "personCopied") && findChild(row, "personCopied").visible)
        }

        function test_writeOpensComposeToThePerson() {
            const win = open(999)
            mouseClick(findChild(part(win, "personWrite"), "actionCircle"))
            tryCompare(win.host.panel, "shownAs", PanelForm.None)
            tryCompare(win.stack, "depth", 2)
            const compose = win.stack.currentItem
            compare(compose.objectName, "composeScreen")
            tryVerify(() => compose.compose.to.length === 1
                      && String(compose.compose.to[0].email ? compose.compose.to[0].email : compose.compose.to[0])
                         === "orxan@memar-demo.az", 3000, JSON.stringify(compose.compose.to))
        }

        function test_viewAttachmentsOpensTheFilteredSearch() {
            const win = open(1000, Person.address('o"neil smith@memar-demo.az'))
            mouseClick(part(win, "personViewAttachments"))
            tryCompare(win.host.panel, "shownAs", PanelForm.None)
            tryCompare(win.stack, "depth", 2)
            const page = win.stack.currentItem
            compare(page.objectName, "personMailsPage")
            compare(page.title, "View attachments")
            tryCompare(page.search, "scope", "attachments")
            compare(page.search.trimmedQuery, 'from:"o\\"neil smith@memar-demo.az"')
            compare(findChild(page, "searchField").text, 'from:"o\\"neil smith@memar-demo.az"')
        }

        // A result opens a reader over the page; its sender opens the sheet again.
        function test_aResultsReaderOpensTheSheetAgain() {
            const win = open(1000, Person.address("leyla@nurlan-tikinti.az", "Leyla"))
            mouseClick(part(win, "personViewEmails"))
            tryCompare(win.stack, "depth", 2)
            const page = win.stack.currentItem
            compare(page.title, "View emails")
            compare(page.search.scope, "all")
            tryVerify(() => page.search.results.count > 0, 8000)
            findChild(page, "searchScreen").openAt(0)
            tryCompare(win.stack, "depth", 3)
            const reader = win.stack.currentItem
            compare(reader.objectName, "messageScreen")
            tryVerify(() => reader.reader.present, 8000)
            compare(reader.reader.senderEmail, "leyla@nurlan-tikinti.az")
            waitForRendering(reader)
            mouseClick(findChild(reader, "senderAvatar"))
            tryVerify(() => win.host.panel.contentItem !== null)
            compare(win.host.panel.contentItem.model.email, "leyla@nurlan-tikinti.az")
        }
    }
}
