import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Sovra
import Sovra.Contacts

Item {
    id: page
    width: 420
    height: 800

    Component {
        id: stackComp
        StackView { anchors.fill: parent }
    }
    Component {
        id: screenComp
        ContactsScreen {}
    }
    Component {
        id: blankComp
        Item {}
    }

    TestCase {
        name: "ContactsScreen"
        when: windowShown

        SignalSpy { id: dismissedSpy; signalName: "dismissed" }

        property var stack: null

        /// A fresh screen as a page over another, its list loaded anew.
        function openScreen() {
            Contacts.reset()
            stack = createTemporaryObject(stackComp, page)
            stack.push(blankComp)
            var screen = stack.push(screenComp)
            tryCompare(stack, "busy", false)
            tryCompare(screen.model, "view", ContactsModel.List, 8000)
            waitForRendering(screen)
            return screen
        }
        function rowIndex(screen, test) {
            for (var i = 0; i < screen.model.rows.count; ++i)
                if (test(screen.model.rows.get(i)))
                    return i
            return -1
        }
        function rowAt(screen, index) {
            screen.list.positionViewAtIndex(index, ListView.Beginning)
            waitForRendering(screen.list)
            return screen.list.itemAtIndex(index)
        }
        function openedSheet(screen) {
            verify(screen.sheet !== null, "a sheet is open")
            tryCompare(screen.sheet, "opened", true)
            return screen.sheet
        }
        function type(field, text) {
            field.forceActiveFocus()
            field.selectAll()
            if (text === "")
                keyClick(Qt.Key_Delete)
            for (var i = 0; i < text.length; ++i)
                keyClick(text[i])
        }
        function sheetField(sheet, name) {
            var f = findChild(sheet.contentItem, name)
            verify(f, name)
            return f
        }

        function test_filterTypedShowsMatchesAndNoResults() {
            var screen = openScreen()
            var all = screen.model.rows.count
            verify(all > 2)
            var filter = findChild(screen, "contactsFilter")
            filter.forceActiveFocus()
            for (const c of "BETON")
                keyClick(c)
            compare(screen.model.query, "BETON")
            tryVerify(function () { return screen.model.rows.count >= 1 && screen.model.rows.count < all })
            for (var i = 0; i < screen.model.rows.count; ++i) {
                var r = screen.model.rows.get(i)
                verify((r.title + r.email).toLowerCase().indexOf("beton") >= 0, r.email)
            }
            keyClick("z")
            keyClick("z")
            compare(screen.model.view, ContactsModel.NoResults)
            verify(findChild(screen, "contactsNoResults").visible)
            verify(!screen.list.visible)
            filter.clear()
            compare(screen.model.query, "")
            compare(screen.model.rows.count, all)
            verify(screen.list.visible)
        }

        function test_sharedRowIsMarkedAndDoesNotOpen() {
            var screen = openScreen()
            var shared = rowIndex(screen, function (r) { return r.shared })
            verify(shared >= 0)
            var row = rowAt(screen, shared)
            verify(findChild(row, "sharedMark").visible)
            mouseClick(row, 100, row.height / 2)
            wait(50)
            compare(screen.sheet, null)
            // A shared contact can still be written to.
            verify(findChild(row, "writeButton").visible)

            var own = rowIndex(screen, function (r) { return !r.shared })
            var ownRow = rowAt(screen, own)
            verify(!findChild(ownRow, "sharedMark").visible)
            mouseClick(ownRow, 100, ownRow.height / 2)
            var sheet = openedSheet(screen)
            var record = screen.model.rows.get(own)
            compare(findChild(sheet.contentItem, "sheetTitle").text, I18n.l.contactsEdit)
            compare(sheetField(sheet, "nameField").text, record.contact.name)
            compare(sheetField(sheet, "emailField").text, record.email)
            verify(findChild(sheet.contentItem, "deleteButton").visible)
            sheet.close()
            tryCompare(screen, "sheet", null)
        }

        // The row takes input as a control: a press released on it asks to edit, a press
        // dragged off it does not; the Tab key's focus shows and the space bar asks too; a
        // shared row takes neither focus nor the pointer's ink; the write button and the
        // shared mark show their tooltips while hovered, and only then.
        function test_rowInputAndTooltips() {
            var screen = openScreen()
            var own = rowIndex(screen, function (r) { return !r.shared })
            var row = rowAt(screen, own)

            mousePress(row, 100, row.height / 2)
            verify(row.pressed)
            mouseMove(row, 100, -row.height)
            mouseRelease(row, 100, -row.height)
            verify(!row.pressed)
            wait(50)
            compare(screen.sheet, null)

            findChild(screen, "contactsFilter").forceActiveFocus()
            verify(!row.activeFocus)
            row.forceActiveFocus(Qt.TabFocusReason)
            verify(row.visualFocus)
            keyClick(Qt.Key_Space)
            var sheet = openedSheet(screen)
            sheet.close()
            tryCompare(screen, "sheet", null)
            findChild(screen, "contactsFilter").forceActiveFocus()
            row.forceActiveFocus(Qt.MouseFocusReason)
            verify(row.activeFocus)
            verify(!row.visualFocus, "a click's focus shows no ink")

            var button = findChild(row, "writeButton")
            compare(findChild(row, "rowTip"), null)
            mouseMove(button, button.width / 2, button.height / 2)
            verify(button.hovered)
            tryVerify(function () { return findChild(row, "rowTip") !== null })
            var tip = findChild(row, "rowTip")
            compare(tip.mark, false)
            compare(tip.width, button.width)
            mouseMove(row, 100, row.height / 2)
            verify(row.hovered)
            compare(findChild(row, "rowTip"), null)

            var shared = rowAt(screen, rowIndex(screen, function (r) { return r.shared }))
            verify(!shared.activeFocusOnTab)
            mouseMove(shared, 100, shared.height / 2)
            verify(!shared.hovered)
            var mark = findChild(shared, "sharedMark")
            mouseMove(mark, mark.width / 2, mark.height / 2)
            tryVerify(function () { return findChild(shared, "rowTip") !== null })
            verify(findChild(shared, "rowTip").mark)
            mouseMove(shared, 100, shared.height / 2)
            compare(findChild(shared, "rowTip"), null)
        }

        // The e-mail is checked on Save only; a refused address keeps the sheet open and
        // sends nothing; a good one sends the three trimmed keys and the row shows.
        function test_newContactValidatedOnSave() {
            var screen = openScreen()
            mouseClick(findChild(screen, "newContactButton"))
            var sheet = openedSheet(screen)
            compare(findChild(sheet.contentItem, "sheetTitle").text, I18n.l.contactsNew)
            verify(!findChild(sheet.contentItem, "deleteButton").visible)
            var email = sheetField(sheet, "emailField")
            type(sheetField(sheet, "nameField"), " Nigar Quliyeva ")
            type(email, "nigar@firma.a")
            compare(email.errorText, "", "not checked while typing")
            mouseClick(findChild(sheet.contentItem, "saveButton"))
            compare(email.errorText, I18n.l.contactsBadEmail)
            verify(sheet.opened)
            compare(Contacts.count("POST", "/contacts"), 0)

            type(email, " nigar@firma.az ")
            mouseClick(findChild(sheet.contentItem, "saveButton"))
            tryCompare(screen, "sheet", null)
            tryVerify(function () { return Contacts.count("POST", "/contacts") === 1 }, 5000)
            var body = Contacts.lastBody("POST", "/contacts")
            compare(Object.keys(body).sort(), ["email", "name", "phone"])
            compare(body.name, "Nigar Quliyeva")
            compare(body.email, "nigar@firma.az")
            compare(body.phone, "")
            tryVerify(function () { return rowIndex(screen, function (r) { return r.email === "nigar@firma.az" }) >= 0 }, 5000)
        }

        function test_dismissedSheetSendsNothing() {
            var screen = openScreen()
            var own = rowIndex(screen, function (r) { return !r.shared })
            var row = rowAt(screen, own)
            mouseClick(row, 100, row.height / 2)
            var sheet = openedSheet(screen)
            dismissedSpy.target = sheet
            dismissedSpy.clear()
            type(sheetField(sheet, "nameField"), "Changed")
            type(sheetField(sheet, "emailField"), "broken")
            sheet.close() // what a drag down, the scrim or Escape do
            tryCompare(screen, "sheet", null)
            compare(dismissedSpy.count, 1)
            wait(200)
            compare(Contacts.count("POST", "/contacts"), 0)
            compare(Contacts.count("PATCH", "/contacts"), 0)
            compare(Contacts.count("DELETE", "/contacts"), 0)
        }

        function test_deleteFromTheSheetRemovesTheRow() {
            var screen = openScreen()
            var before = screen.model.rows.count
            var saved = false
            screen.model.save(null, "Silinəcək", "silinecek@firma.az", "").then(function (r) { saved = r.ok })
            tryVerify(function () { return saved })
            tryCompare(screen.model.rows, "count", before + 1, 5000)
            var index = rowIndex(screen, function (r) { return r.email === "silinecek@firma.az" })
            var row = rowAt(screen, index)
            mouseClick(row, 100, row.height / 2)
            var sheet = openedSheet(screen)
            mouseClick(findChild(sheet.contentItem, "deleteButton"))
            tryCompare(screen, "sheet", null)
            tryCompare(screen.model.rows, "count", before, 5000)
            compare(Contacts.count("DELETE", "/contacts/"), 1)
            compare(rowIndex(screen, function (r) { return r.email === "silinecek@firma.az" }), -1)
        }

        function test_writeOpensComposeOnTheStack() {
            var screen = openScreen()
            var row = rowAt(screen, 0)
            mouseClick(findChild(row, "writeButton"))
            tryCompare(stack, "depth", 3)
            compare(stack.currentItem.objectName, "composeScreen")
            compare(screen.sheet, null)
        }

        function test_emptyAndFailedLists() {
            var screen = openScreen()
            Contacts.answerList(200, '{"data": []}')
            tryCompare(screen.model, "view", ContactsModel.Empty, 5000)
            var empty = findChild(screen, "contactsEmpty")
            verify(empty.visible)
            compare(empty.title, I18n.l.contactsEmpty)
            compare(empty.message, I18n.l.contactsEmptyHint)

            Contacts.answerList(503, '{"message": "Down for a moment."}')
            tryCompare(screen.model, "view", ContactsModel.Error, 5000)
            var failure = findChild(screen, "contactsError")
            verify(failure.visible)
            compare(failure.message, "Down for a moment.")
            Contacts.plain()
            mouseClick(findChild(failure, "retryButton"))
            tryCompare(screen.model, "view", ContactsModel.List, 5000)
        }
    }
}
