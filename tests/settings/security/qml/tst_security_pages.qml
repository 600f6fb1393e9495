import QtQuick
import QtQuick.Templates as T
import QtTest
import Sovra
import Sovra.Settings
import SovraTest

// The security page and the two-step setup against the stand-in: the session rows (no close
// button on this device's row, "others" above one session, a close that removes its row), and
// the setup from "Start setup" to the recovery codes with a code typed as a user would (letters
// dropped, the button waiting for six digits, Enter twice confirming once), then "Saved, finish";
// a setup left after "Start setup" ends, and the security page reads it as unfinished; the
// setup and the off dialog by keys alone, and Tab's walk over the pages. A session closes
// only after its question is answered; by keys, the keyboard then goes on to the next row's
// button, and to the list once no row has one.
Item {
    id: page
    width: 420
    height: 900

    PageStack {
        id: stack
        anchors.fill: parent
    }
    Component { id: holderComp; QtObject { property var page: null } }
    Item { id: home }
    Component {
        id: securityComp
        SecurityScreen {}
    }

    TestCase {
        name: "SecurityPages"
        when: windowShown

        function find(item, name) {
            var child = findChild(item, name)
            verify(child, "no " + name)
            return child
        }
        function sessionRows(screen) {
            var repeater = find(screen, "sessionRows")
            var out = []
            for (var i = 0; i < repeater.count; ++i)
                out.push(repeater.itemAt(i))
            return out
        }
        function open() {
            stack.clear()
            stack.push(home)
            var screen = stack.push(securityComp, { stack: stack })
            verify(screen)
            tryVerify(function () { return screen.model.sessionsView === SecurityModel.List }, 8000, "sessions loaded")
            tryVerify(function () { return screen.model.twoFactorView === SecurityModel.Off }, 8000, "status loaded")
            // Both answers may come before the page's first frame; until that frame lays the
            // page out every row sits at the top, under the "sign out others" button, and a
            // click meant for a row lands on that button.
            waitForRendering(screen)
            return screen
        }
        function cleanup() {
            stack.clear()
            Security.answer("", 0)
            Snacks.host.hide()
        }

        function test_sessions() {
            verify(Security.start())
            var screen = open()
            var rows = sessionRows(screen)
            verify(rows.length >= 4, "this device and the demo's earlier ones")
            var current = rows.filter(function (r) { return r.record.current })
            compare(current.length, 1)
            verify(!find(current[0], "closeSession").visible)
            verify(find(current[0], "rowSubtitle").text.indexOf(I18n.l.secThisDevice) === 0)
            verify(find(screen, "signOutOthers").visible)

            var other = rows.filter(function (r) { return !r.record.current })[0]
            var id = other.record.id
            var button = find(other, "closeSession")
            verify(button.visible)
            mouseClick(button)
            var question = find(screen, "closeSessionQuestion")
            tryVerify(function () { return question.opened }, 3000, "the close asks first")
            compare(Security.requests("DELETE", "/sessions/" + id), 0)
            mouseClick(find(question.footer, "confirmYes"))
            tryVerify(function () { return sessionRows(screen).length === rows.length - 1 }, 5000, "the row went")
            compare(Security.requests("DELETE", "/sessions/" + id), 1)

            mouseClick(find(screen, "signOutOthers"))
            tryVerify(function () { return sessionRows(screen).length === 1 }, 5000, "only this device")
            verify(!find(screen, "signOutOthers").visible)
        }

        // On a short page the rows below the screen are made right after the first frame;
        // every row is then there, Tab and the arrows go through the close buttons in the rows'
        // order, and Space closes the focused row's session.
        function test_rowsBelowTheScreen() {
            verify(Security.start())
            page.height = 330
            try {
                var screen = open()
                var list = find(screen, "sessionRows")
                verify(list.count >= 4)
                tryVerify(function () { return sessionRows(screen).every(function (r) { return r !== null }) },
                          5000, "every row made")
                var others = sessionRows(screen).filter(function (r) { return !r.record.current })
                var buttons = others.map(function (r) { return find(r, "closeSession") })
                screen.forceActiveFocus()
                for (var i = 0; i < 20 && !buttons[0].activeFocus; ++i)
                    keyClick(Qt.Key_Tab)
                verify(buttons[0].activeFocus, "Tab reaches the first close button")
                keyClick(Qt.Key_Tab)
                verify(buttons[1].activeFocus, "then the next row's")
                // The arrows, Home and End move among the close buttons.
                keyClick(Qt.Key_End)
                verify(buttons[buttons.length - 1].activeFocus, "End: the last")
                keyClick(Qt.Key_Down)
                verify(buttons[buttons.length - 1].activeFocus, "Down stays on the last")
                keyClick(Qt.Key_Home)
                verify(buttons[0].activeFocus, "Home: the first")
                keyClick(Qt.Key_Down)
                verify(buttons[1].activeFocus, "Down: the next")
                var id = others[1].record.id
                keyClick(Qt.Key_Space)
                var question = find(screen, "closeSessionQuestion")
                tryVerify(function () { return question.opened }, 3000)
                keyClick(Qt.Key_Tab)
                keyClick(Qt.Key_Space)
                tryVerify(function () { return Security.requests("DELETE", "/sessions/" + id) === 1 }, 5000,
                          "Space closes the focused session")
            } finally {
                page.height = 900
            }
        }

        function focused() {
            return page.Window.activeFocusItem
        }
        // By keys alone: a press asks, and a second press meant for the same row answers the
        // question (its Cancel has the focus) rather than closing another session; Escape
        // closes the question and leaves the page where it is. Once a session is closed, the
        // keyboard is on the next row's button (the last row's: the row above), and on the
        // list once no row has one; the arrows and Escape work from there at once.
        function test_closeByKeys() {
            verify(Security.start())
            var screen = open()
            var list = find(screen, "sessionRows")
            tryVerify(function () { return sessionRows(screen).every(function (r) { return r !== null }) }, 5000)
            var buttonOf = function (r) { return find(r, "closeSession") }
            var others = function () {
                return sessionRows(screen).filter(function (r) { return !r.record.current })
                                          .sort(function (a, b) { return a.y - b.y })
            }
            var start = others()
            verify(start.length >= 3)
            for (var i = 0; i < 20 && focused() !== buttonOf(start[0]); ++i)
                keyClick(Qt.Key_Tab)
            compare(focused(), buttonOf(start[0]))
            var question = null

            // Two presses: the question, then its Cancel.
            keyClick(Qt.Key_Space)
            question = find(screen, "closeSessionQuestion")
            tryVerify(function () { return question.opened }, 3000)
            keyClick(Qt.Key_Space)
            tryVerify(function () { return !question.visible }, 3000)
            tryCompare(page.Window, "activeFocusItem", buttonOf(start[0]))
            // Escape closes the question, not the page.
            keyClick(Qt.Key_Space)
            tryVerify(function () { return question.opened }, 3000)
            keyClick(Qt.Key_Escape)
            tryVerify(function () { return !question.visible }, 3000)
            compare(stack.currentItem, screen)
            tryCompare(page.Window, "activeFocusItem", buttonOf(start[0]))
            wait(100)
            verify(start.every(function (r) { return Security.requests("DELETE", "/sessions/" + r.record.id) === 0 }))

            // Yes: the row goes and the keyboard is on the next row's button, ringed.
            var closeFocused = function () {
                var row = focused()
                keyClick(Qt.Key_Space)
                tryVerify(function () { return question.opened }, 3000)
                keyClick(Qt.Key_Tab)
                compare(TabWalk.nameOf(focused()), "confirmYes")
                keyClick(Qt.Key_Space)
                tryVerify(function () { return others().every(function (r) { return buttonOf(r) !== row }) }, 5000,
                          "the row went")
            }
            closeFocused()
            var left = others()
            compare(left.length, start.length - 1)
            tryCompare(page.Window, "activeFocusItem", buttonOf(left[0]))
            verify(buttonOf(left[0]).visualFocus)
            keyClick(Qt.Key_Down)
            compare(focused(), buttonOf(left[1]))
            // The last row's: the row above.
            keyClick(Qt.Key_End)
            closeFocused()
            left = others()
            tryCompare(page.Window, "activeFocusItem", buttonOf(left[left.length - 1]))
            while (others().length > 1) {
                closeFocused()
                tryCompare(page.Window, "activeFocusItem", buttonOf(others()[others().length - 1]))
            }
            // None left: the list, from which Escape leaves the page.
            closeFocused()
            tryCompare(page.Window, "activeFocusItem", list)
            keyClick(Qt.Key_Escape)
            tryVerify(function () { return stack.currentItem === home }, 3000, "Escape leaves the page")
        }

        function test_twoFactorSetup() {
            verify(Security.start())
            var screen = open()
            var row = find(screen, "twoFactorRow")
            compare(find(row, "rowSubtitle").text, I18n.l.settingsOff)
            mouseClick(row)
            tryVerify(function () { return stack.currentItem && stack.currentItem.objectName === "twoFactorSetupScreen" }, 3000)
            var setup = stack.currentItem
            tryVerify(function () { return find(setup, "introView").visible }, 5000, "the introduction")

            mouseClick(find(setup, "startButton"))
            tryVerify(function () { return find(setup, "enrolmentView").visible }, 5000, "the key")
            var key = find(setup, "keyText").text
            verify(/^[A-Z2-7]{32}$/.test(key), key)

            var field = find(setup, "codeField")
            var confirm = find(setup, "confirmButton")
            field.forceActiveFocus()
            keyClick(Qt.Key_A)
            for (var d = 1; d <= 5; ++d)
                keyClick(Qt.Key_0 + d)
            compare(field.text, "12345")
            verify(!confirm.enabled)
            keyClick(Qt.Key_Return)
            compare(Security.requests("POST", "/2fa/confirm"), 0)

            field.text = ""
            var code = Security.codeOf(key)
            Security.answer("/2fa/confirm", 0, "", 400)
            field.text = code + "9"
            compare(field.text, code)
            verify(confirm.enabled)
            keyClick(Qt.Key_Return)
            keyClick(Qt.Key_Return)
            tryVerify(function () { return find(setup, "codesView").visible }, 5000, "the codes")
            compare(Security.requests("POST", "/2fa/confirm"), 1)
            verify(!find(setup, "twoFactorError").visible)
            var codes = find(setup, "codeColumn")
            compare(codes.children.length - 1, 8) // the Repeater is a child too
            compare(find(setup, "keyText").text, "")

            mouseClick(find(setup, "finishButton"))
            tryVerify(function () { return stack.currentItem === screen }, 3000, "back on the security page")
            tryVerify(function () { return screen.model.twoFactorView === SecurityModel.On }, 5000, "the status reloaded")
            compare(find(row, "rowSubtitle").text, I18n.l.secActiveWithCodes(8))
        }

        // "Start setup", then Back: the setup page ends (its key goes with it) and the
        // security page reads the status again: unfinished, no longer off.
        function test_setupLeftAfterStartIsUnfinished() {
            verify(Security.start())
            var screen = open()
            mouseClick(find(screen, "twoFactorRow"))
            tryVerify(function () { return stack.currentItem && stack.currentItem.objectName === "twoFactorSetupScreen" }, 3000)
            var holder = createTemporaryObject(holderComp, page)
            holder.page = stack.currentItem
            tryVerify(function () { return find(holder.page, "introView").visible }, 5000)
            mouseClick(find(holder.page, "startButton"))
            tryVerify(function () { return find(holder.page, "enrolmentView").visible }, 5000)
            var statusReads = Security.requests("GET", "/2fa")
            find(holder.page, "twoFactorBar").leadingClicked()
            compare(stack.currentItem, screen)
            tryVerify(function () { return holder.page === null }, 3000, "the setup page is destroyed")
            tryVerify(function () { return screen.model.twoFactorView === SecurityModel.Unfinished }, 5000,
                      "the status reloaded")
            verify(Security.requests("GET", "/2fa") > statusReads)
        }

        // Another identity while the setup page shows: the page closes.
        function test_identityChangeClosesSetup() {
            verify(Security.start())
            var screen = open()
            mouseClick(find(screen, "twoFactorRow"))
            tryVerify(function () { return stack.currentItem && stack.currentItem.objectName === "twoFactorSetupScreen" }, 3000)
            var setup = stack.currentItem
            tryVerify(function () { return find(setup, "introView").visible }, 5000)
            mouseClick(find(setup, "startButton"))
            tryVerify(function () { return find(setup, "enrolmentView").visible }, 5000)
            Security.switchTo("aysel@nurlan-tikinti.az")
            tryVerify(function () { return stack.currentItem === screen }, 3000, "the setup page closed")
        }

        function tabTo(item, most) {
            for (var i = 0; i < (most || 30) && !item.activeFocus; ++i)
                keyClick(Qt.Key_Tab)
            verify(item.activeFocus, "Tab reaches " + item.objectName)
        }

        // By keys alone: the two-step row opens the setup, "Start setup" shows the key and
        // puts the keyboard on the code's field, the code typed and Enter turn two-step on
        // at the service; "Saved, finish" goes back with the keyboard on the row; there the
        // "Turn off" question takes the keyboard and Escape gives it back, sending nothing.
        function test_twoFactorByKeys() {
            verify(Security.start())
            var screen = open()
            var row = find(screen, "twoFactorRow")
            verify(screen.activeFocus)
            tabTo(row)
            keyClick(Qt.Key_Return)
            tryVerify(function () { return stack.currentItem && stack.currentItem.objectName === "twoFactorSetupScreen" }, 3000)
            var setup = stack.currentItem
            tryVerify(function () { return find(setup, "introView").visible }, 5000, "the introduction")
            tabTo(find(setup, "startButton"))
            keyClick(Qt.Key_Space)
            tryVerify(function () { return find(setup, "enrolmentView").visible }, 5000, "the key")
            var field = find(setup, "codeField")
            tryVerify(function () { return field.activeFocus }, 3000, "the code's field takes the keyboard")
            var code = Security.codeOf(find(setup, "keyText").text)
            for (var c of code)
                keyClick(Qt.Key_0 + Number(c))
            keyClick(Qt.Key_Enter)
            tryVerify(function () { return find(setup, "codesView").visible }, 5000, "the codes")
            compare(Security.requests("POST", "/2fa/confirm"), 1)
            tabTo(find(setup, "finishButton"))
            keyClick(Qt.Key_Return)
            tryVerify(function () { return stack.currentItem === screen }, 3000, "back on the security page")
            tryVerify(function () { return screen.model.twoFactorView === SecurityModel.On }, 5000, "the status reloaded")
            tryVerify(function () { return row.activeFocus }, 3000, "the keyboard is back on the row")

            keyClick(Qt.Key_Return)
            tryVerify(function () { return stack.currentItem && stack.currentItem.objectName === "twoFactorSetupScreen" }, 3000)
            setup = stack.currentItem
            tryVerify(function () { return find(setup, "onView").visible }, 5000, "two-step is on")
            var turnOff = find(setup, "turnOffButton")
            tabTo(turnOff)
            keyClick(Qt.Key_Return)
            var dialog = find(setup, "twoFactorOffDialog")
            tryCompare(dialog, "opened", true)
            tryVerify(function () { return find(dialog.contentItem, "twoFactorOffPassword").activeFocus })
            keyClick(Qt.Key_Escape)
            tryCompare(dialog, "visible", false)
            tryVerify(function () { return turnOff.activeFocus }, 3000, "the keyboard is back on Turn off")
            compare(Security.requests("POST", "/2fa/disable"), 0)
            keyClick(Qt.Key_Escape)
            tryVerify(function () { return stack.currentItem === screen }, 3000, "Escape leaves the setup")
        }

        function test_tabOrder_data() {
            return [
                { tag: "security page", view: "" },
                { tag: "two-step introduction", view: "introView" },
                { tag: "two-step key and code", view: "enrolmentView" }
            ]
        }
        // Tab from the first control visits every enabled control once, in reading order,
        // comes back, and Shift+Tab walks the same way back; every control is named.
        function test_tabOrder(data) {
            verify(Security.start())
            var target = open()
            if (data.view !== "") {
                target = stack.push(Qt.resolvedUrl("qrc:/Sovra/Settings/TwoFactorSetupScreen.qml"), { stack: stack })
                tryVerify(function () { return find(target, "introView").visible }, 5000)
                if (data.view === "enrolmentView") {
                    target.model.start()
                    tryVerify(function () { return find(target, "enrolmentView").visible }, 5000)
                }
            } else {
                tryVerify(function () { return sessionRows(target).every(function (r) { return r !== null }) }, 5000)
            }
            waitForRendering(target)
            const w = TabWalk.walk(target)
            verify(w.visited.length > 1, JSON.stringify(w.visited))
            compare(w.missing, [])
            compare(w.repeated, [])
            compare(w.outside, [])
            compare(w.unnamed, [])
            verify(w.returned, JSON.stringify(w.visited))
            verify(w.backwards)
        }
    }
}
