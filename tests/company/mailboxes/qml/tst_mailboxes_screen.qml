import QtQuick
import QtQuick.Templates as T
import QtTest
import Sovra
import Sovra.Company

// The mailboxes page against the stand-in: the rows with their open controls at 999 and
// 1000 px, the row menus (the own row offers only "Name and position"), a full package,
// and the name-and-position sheet, whose refusal is the service's message in a snack and
// whose success reloads the row.
Item {
    id: page
    width: 1000
    height: 800

    T.StackView {
        id: stack
        anchors.fill: parent
    }
    Component {
        id: screenComp
        MailboxesScreen {}
    }

    TestCase {
        name: "MailboxesScreen"
        when: windowShown

        readonly property string nurlan: "nurlan@nurlan-tikinti.az"
        readonly property string aysel: "aysel@nurlan-tikinti.az"

        function make(domainName) {
            stack.clear()
            var domain = Mailboxes.domain(domainName)
            verify(domain !== undefined, "no domain " + domainName)
            var screen = stack.push(screenComp, { domain: domain })
            verify(screen)
            tryVerify(function () { return screen.model.view === MailboxesModel.List }, 8000, "the list settled")
            return screen
        }
        function find(item, name) {
            var child = findChild(item, name)
            verify(child, "no " + name)
            return child
        }
        function rows(screen) {
            var list = screen.list
            list.cacheBuffer = 10000
            list.forceLayout()
            var out = []
            for (var i = 0; i < list.count; ++i) {
                var row = list.itemAtIndex(i)
                verify(row, "row " + i)
                out.push(row)
            }
            return out
        }
        function rowOf(screen, email) {
            var found = rows(screen).filter(function (r) { return r.info.email === email })
            compare(found.length, 1, email)
            return found[0]
        }
        // The texts of the open menu's entries.
        function menuTexts(row) {
            mouseClick(find(row, "menuButton"))
            var menu = null
            tryVerify(function () {
                menu = findChild(stack.currentItem, "memberMenu")
                return menu && menu.opened
            }, 3000, "the menu opened")
            var texts = []
            for (var i = 0; i < menu.count; ++i)
                texts.push(menu.itemAt(i).text)
            menu.close()
            tryVerify(function () { return !findChild(stack.currentItem, "memberMenu") }, 3000)
            return texts
        }
        function openPopup(name) {
            var popup = null
            tryVerify(function () {
                popup = findChild(stack.currentItem, name)
                return popup && popup.opened
            }, 3000, name + " opened")
            return popup
        }

        function init() {
            page.Window.window.width = 1000
            tryCompare(page.Window, "width", 1000)
        }
        function cleanup() {
            stack.clear()
            Mailboxes.answer("", 0)
            Mailboxes.setLimit("nt-layihe.az", 3)
            Snacks.host.hide()
        }

        function test_rowsAndOpenControls() {
            verify(Mailboxes.start())
            var screen = make("nurlan-tikinti.az")
            compare(find(screen, "mailboxesBar").title, "nurlan-tikinti.az")
            verify(find(screen, "countHeader").text.indexOf("/ 10") > 0)
            verify(!find(screen, "fullIcon").visible)
            verify(!find(screen, "statusBanner").visible)
            verify(find(screen, "createButton").visible)

            var own = rowOf(screen, nurlan)
            verify(!find(own, "openButton").visible)
            verify(!find(own, "openIcon").visible)
            var other = rowOf(screen, aysel)
            compare(find(other, "subtitle").text.split("\n")[0], aysel)
            verify(find(other, "openButton").visible)
            verify(!find(other, "openIcon").visible)

            page.Window.window.width = 999
            tryCompare(screen, "wide", false)
            verify(!find(other, "openButton").visible)
            verify(find(other, "openIcon").visible)
        }

        function test_menus() {
            verify(Mailboxes.start())
            var screen = make("nurlan-tikinti.az")
            compare(menuTexts(rowOf(screen, nurlan)), [I18n.l.mbxNameAndPosition])
            var texts = menuTexts(rowOf(screen, aysel))
            compare(texts[0], I18n.l.mbxOpenMailbox)
            compare(texts[1], I18n.l.mbxNameAndPosition)
            compare(texts[2], I18n.l.mbxChangePassword)
            compare(texts[texts.length - 1], I18n.l.mbxDeleteMailbox)
            var gunel = menuTexts(rowOf(screen, "gunel@nurlan-tikinti.az"))
            compare(gunel, [I18n.l.mbxNameAndPosition, I18n.l.mbxDeleteMailbox])
        }

        function test_fullPackage() {
            Mailboxes.setLimit("nt-layihe.az", 2)
            verify(Mailboxes.start())
            var screen = make("nt-layihe.az")
            verify(find(screen, "countHeader").text.indexOf("2 / 2") === 0)
            verify(find(screen, "fullIcon").visible)
            verify(find(screen, "limitBanner").visible)
            mouseClick(find(screen, "createButton"))
            compare(Snacks.host.text, I18n.l.mbxLimitReached)
        }

        function test_editSheet() {
            verify(Mailboxes.start())
            var screen = make("nurlan-tikinti.az")
            Mailboxes.answer("/staff", 422, '{"message":"The name is too long.","errors":{"name":["Too long."]}}')
            mouseClick(rowOf(screen, aysel), 120, 20)
            var sheet = openPopup("memberEditSheet")
            compare(sheet.address, aysel)
            compare(sheet.fullName, "Aysel Quliyeva")
            sheet.fullName = "  Aysel Q.  "
            sheet.jobTitle = " Katibə "
            mouseClick(find(sheet.contentItem, "editSave"))
            tryCompare(Snacks.host, "text", "The name is too long.", 5000)
            compare(rowOf(screen, aysel).info.label, "Aysel Quliyeva")

            Mailboxes.answer("", 0)
            mouseClick(rowOf(screen, aysel), 120, 20)
            sheet = openPopup("memberEditSheet")
            sheet.fullName = "  Aysel Q.  "
            sheet.jobTitle = " Katibə "
            mouseClick(find(sheet.contentItem, "editSave"))
            tryCompare(Snacks.host, "text", I18n.l.mbxSaved, 5000)
            var row = rowOf(screen, aysel)
            compare(row.info.label, "Aysel Q.")
            verify(find(row, "subtitle").text.indexOf("Katibə · ") > 0)
        }

        function test_passwordDialogNeedsEightCharacters() {
            verify(Mailboxes.start())
            var screen = make("nurlan-tikinti.az")
            var dialog = screen.changePassword(rowOf(screen, aysel).info)
            tryVerify(function () { return dialog.opened })
            verify(dialog.password.length >= 8)
            var field = find(dialog.contentItem, "passwordField")
            field.text = "1234567"
            mouseClick(find(dialog.footer, "passwordSave"))
            verify(dialog.opened)
            mouseClick(find(dialog.contentItem, "regenerate"))
            verify(dialog.password.length >= 8)
            verify(dialog.password !== "1234567")
            field.text = "12345678"
            mouseClick(find(dialog.footer, "passwordSave"))
            tryVerify(function () { return Mailboxes.requests("/password") === 1 }, 5000)
            var credentials = openPopup("credentialsDialog")
            verify(find(credentials.contentItem, "credentialsText").text.indexOf("12345678") > 0)
            mouseClick(find(credentials.footer, "credentialsClose"))
            tryVerify(function () { return screen.model.shownPassword === "" }, 3000)
        }
    }
}
