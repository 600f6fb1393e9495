import QtQuick
import QtQuick.Templates as T
import QtTest
import Sovra
import Sovra.Settings

// The password and deletion pages against the stand-in: checks under the fields and nothing
// sent, a refusal under its field, success closing the page; the deletion's tick, its
// refusal in the banner, success returning to the first page, the support draft, and both
// pages closing when another mailbox becomes active.
Item {
    id: root
    width: 420
    height: 900

    T.StackView {
        id: stack
        anchors.fill: parent
        initialItem: Item { objectName: "first" }
    }
    Component {
        id: passwordComp
        ChangePasswordScreen {}
    }
    Component {
        id: deleteComp
        DeleteAccountScreen {}
    }

    TestCase {
        name: "AccountPages"
        when: windowShown

        readonly property string nurlan: "nurlan@nurlan-tikinti.az"
        readonly property string aysel: "aysel@nurlan-tikinti.az"

        function init() {
            // The pages go before the client they were made on.
            while (stack.depth > 1)
                stack.pop(null, T.StackView.Immediate)
            wait(0)
            Account.reset()
        }
        function find(item, name) {
            var child = findChild(item, name)
            verify(child, "no " + name)
            return child
        }
        function push(comp, props) {
            var page = stack.push(comp, props || {}, T.StackView.Immediate)
            verify(page)
            page.stack = stack
            waitForRendering(page)
            return page
        }
        function type(field, text) {
            field.text = text
        }

        function test_password_checks_then_refusal_then_success() {
            verify(Account.signIn(nurlan))
            var page = push(passwordComp)
            find(page, "changePasswordButton").clicked()
            compare(page.currentField.errorText, "Enter your current password.")
            compare(page.newField.errorText, "Must be at least 8 characters.")
            compare(page.repeatField.errorText, "")
            compare(Account.count("POST", "/password"), 0)

            type(page.currentField, "wrong-one")
            type(page.newField, "new-secret-1")
            type(page.repeatField, "new-secret-1")
            find(page, "changePasswordButton").clicked()
            tryCompare(page.currentField, "errorText", "The current password is not correct.", 5000)
            verify(!find(page, "passwordBanner").visible)
            compare(page.newField.text, "new-secret-1") // the typed texts stay

            type(page.currentField, "sovra-demo-1")
            // Enter in the repeat field saves.
            page.repeatField.forceActiveFocus()
            keyClick(Qt.Key_Return)
            tryCompare(stack, "depth", 1, 5000)
            compare(Account.count("POST", "/password"), 2)
        }

        function test_password_page_closes_when_the_identity_changes() {
            verify(Account.signIn(nurlan))
            verify(Account.signIn(aysel))
            var page = push(passwordComp)
            Account.hold("POST", "/password")
            type(page.currentField, "wrong-one")
            type(page.newField, "new-secret-1")
            type(page.repeatField, "new-secret-1")
            find(page, "changePasswordButton").clicked()
            tryVerify(function () { return Account.count("POST", "/password") === 1 }, 5000)
            verify(page.model.busy)
            Account.switchTo(nurlan)
            tryCompare(stack, "depth", 1, 2000)
            Account.release()
            wait(200)
            compare(stack.depth, 1)
        }

        function test_delete_needs_the_tick_and_shows_a_refusal() {
            verify(Account.signIn(nurlan))
            var page = push(deleteComp)
            compare(find(page, "deleteAddress").text, nurlan)
            var button = find(page, "deleteButton")
            var box = find(page, "confirmBox")
            verify(!button.enabled)
            mouseClick(box)
            verify(box.checked)
            verify(button.enabled)
            mouseClick(box)
            verify(!button.enabled)
            mouseClick(box)

            Account.fail("DELETE", "/me", 403, '{"message":"Deletion is not allowed."}')
            mouseClick(button)
            tryCompare(find(page, "deleteBanner"), "visible", true, 5000)
            compare(find(page, "deleteBanner").message, "Deletion is not allowed.")
            verify(box.checked)
            verify(button.enabled)
            compare(Account.activeEmail(), nurlan)
            verify(!find(page, "writeToSupport").visible)
        }

        function test_delete_while_busy_then_back_to_the_first_page() {
            verify(Account.signIn(nurlan))
            verify(Account.signIn(aysel))
            var page = push(deleteComp)
            var box = find(page, "confirmBox")
            mouseClick(box)
            Account.hold("DELETE", "/me")
            mouseClick(find(page, "deleteButton"))
            tryVerify(function () { return Account.count("DELETE", "/me") === 1 }, 5000)
            verify(!box.enabled)
            verify(!find(page, "deleteButton").visible)
            Account.release()
            tryCompare(stack, "depth", 1, 5000)
            compare(Account.activeEmail(), nurlan)
        }

        function test_manager_page_drafts_to_support() {
            verify(Account.companySignIn())
            var page = push(deleteComp, { manager: true })
            var write = find(page, "writeToSupport")
            verify(write.visible)
            compare(write.text, "Write to " + page.model.supportAddress)
            mouseClick(write)
            compare(Account.opened().length, 1)
            verify(Account.opened()[0].indexOf("mailto:" + page.model.supportAddress + "?subject=") === 0)
            verify(Account.opened()[0].indexOf("Hesab%3A%20") > 0)
        }
    }
}
