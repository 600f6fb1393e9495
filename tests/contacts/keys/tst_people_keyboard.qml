import QtQuick
import QtTest
import Sovra
import Sovra.Contacts
import SovraTest

// The contacts, the person sheet and the directory by keyboard alone: the rows by the arrow
// keys, Home and End, a sheet opened by Enter and closed by Escape, the person's mails left by
// Escape, and Tab over every screen visiting each control once, in order, and coming back.
Item {
    id: page
    width: 420
    height: 800

    Component {
        id: bareStackComp
        PageStack {
            anchors.fill: parent
            initialItem: Item {}
        }
    }
    Component { id: contactsPageComp; ContactsScreen {} }
    Component {
        id: hostComp
        Item {
            anchors.fill: parent
            property alias stack: stack
            property alias host: host
            PageStack {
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
    Component { id: contactsComp; ContactsScreen { anchors.fill: parent } }
    Component { id: directoryComp; DirectoryScreen { anchors.fill: parent } }
    Component { id: sheetComp; PersonSheet { width: 420 } }

    TestCase {
        name: "PeopleByKeys"
        when: windowShown

        function focused() {
            return page.Window.activeFocusItem
        }

        // The contacts page opens on its filter; Tab and the arrows reach the rows, Enter
        // edits one, Escape closes the sheet and the focus is back on the row.
        function test_contacts() {
            const stack = createTemporaryObject(bareStackComp, page)
            const screen = stack.push(contactsPageComp)
            tryVerify(() => screen.model.view === ContactsModel.List && screen.list.itemAtIndex(2) !== null, 8000)
            waitForRendering(screen)
            tryVerify(() => focused() === findChild(screen, "contactsFilter").input)

            const rows = screen.list
            // The first contact is the company's: only its write button takes the focus.
            verify(rows.itemAtIndex(0).shared)
            keyClick(Qt.Key_Tab)
            compare(focused(), findChild(rows.itemAtIndex(0), "writeButton"))
            verify(focused().visualFocus)
            keyClick(Qt.Key_Tab)
            compare(focused(), rows.itemAtIndex(1))
            verify(focused().visualFocus)
            keyClick(Qt.Key_Down)
            compare(focused(), rows.itemAtIndex(2))
            verify(focused().visualFocus)
            keyClick(Qt.Key_Up)
            compare(focused(), rows.itemAtIndex(1))
            keyClick(Qt.Key_Home)
            compare(focused(), findChild(rows.itemAtIndex(0), "writeButton"))
            keyClick(Qt.Key_End)
            const last = rows.itemAtIndex(rows.count - 1)
            compare(focused(), last.shared ? findChild(last, "writeButton") : last)
            keyClick(Qt.Key_Home)
            keyClick(Qt.Key_Down)
            const row = rows.itemAtIndex(1)
            compare(focused(), row)

            keyClick(Qt.Key_Return)
            tryVerify(() => screen.sheet !== null && screen.sheet.opened)
            compare(findChild(screen.sheet.contentItem, "nameField").text, row.title)
            keyClick(Qt.Key_Escape)
            tryVerify(() => screen.sheet === null)
            tryCompare(page.Window, "activeFocusItem", row)
            compare(stack.depth, 2)
        }

        // Tab reaches the person sheet's rows, Enter opens the person's mails, and the page
        // gives the keyboard to its search field; Escape leaves it.
        function test_personSheet() {
            const win = createTemporaryObject(hostComp, page)
            win.host.showPersonSheet(People.address("leyla@nurlan-tikinti.az", "Leyla"))
            tryVerify(() => win.host.panel.contentItem !== null && win.host.panel.isOpen)
            const sheet = win.host.panel.contentItem
            waitForRendering(sheet)
            const emails = findChild(sheet, "personViewEmails")
            for (let i = 0; i < 8 && focused() !== emails; ++i)
                keyClick(Qt.Key_Tab)
            compare(focused(), emails)
            keyClick(Qt.Key_Return)
            tryCompare(win.stack, "depth", 2)
            const mails = win.stack.currentItem
            compare(mails.objectName, "personMailsPage")
            const field = findChild(mails, "searchField")
            tryVerify(() => {
                for (let up = focused(); up; up = up.parent)
                    if (up === field)
                        return true
                return false
            })
            // The person's query is not the user's typing: what is typed onto it goes with
            // the first Escape, and Escape then leaves the page.
            const query = field.text
            verify(query !== "")
            keyClick(Qt.Key_End)
            keyClick("x")
            compare(field.text, query + "x")
            keyClick(Qt.Key_Escape)
            compare(field.text, query)
            compare(win.stack.depth, 2)
            keyClick(Qt.Key_Escape)
            tryCompare(win.stack, "depth", 1)
        }

        // The arrow keys move between the members' rows, over the domains' headings.
        function test_directory() {
            const screen = createTemporaryObject(directoryComp, page)
            tryVerify(() => screen.model.view === DirectoryModel.List && screen.list.count > 3, 8000)
            waitForRendering(screen)
            for (let i = 0; i < 10 && !(focused() && focused().objectName === "chatButton"); ++i)
                keyClick(Qt.Key_Tab)
            compare(focused().objectName, "chatButton")
            const first = focused()
            keyClick(Qt.Key_Down)
            compare(focused().objectName, "chatButton")
            verify(focused() !== first)
            verify(focused().visualFocus)
            keyClick(Qt.Key_Up)
            compare(focused(), first)
            keyClick(Qt.Key_End)
            verify(focused() !== first)
            keyClick(Qt.Key_Home)
            compare(focused(), first)
        }
    }

    TestCase {
        name: "TabOrder"
        when: windowShown

        function init() {
            People.reset()
        }

        function test_everyControlOnceInOrder_data() {
            return [
                { tag: "contacts", make: function () {
                    const s = createTemporaryObject(contactsComp, page)
                    tryVerify(() => s.model.view === ContactsModel.List && s.list.itemAtIndex(0) !== null, 8000)
                    return s
                } },
                { tag: "person sheet", make: function () {
                    const s = createTemporaryObject(sheetComp, page, { address: People.address("orxan@memar-demo.az", "Orxan") })
                    tryVerify(() => findChild(s, "personAddContact").enabled, 5000)
                    return s
                } },
                { tag: "directory", make: function () {
                    const s = createTemporaryObject(directoryComp, page)
                    tryVerify(() => s.model.view === DirectoryModel.List && s.list.count > 1, 8000)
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
