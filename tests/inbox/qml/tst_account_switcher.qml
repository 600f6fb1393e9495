import QtQuick
import QtTest
import QtQuick.Controls
import Sovra
import Sovra.Accounts

// The account switcher against the stand-in: the dots' order and sizes, the unread badge,
// switching, and removing a mailbox by a long press (not the only one; the active one
// signs out, another one only leaves this device).
Item {
    id: page
    width: 320
    height: 400

    Component {
        id: switcherComp
        AccountSwitcher { width: page.width }
    }

    TestCase {
        name: "AccountSwitcher"
        when: windowShown

        readonly property string nurlan: "nurlan@nurlan-tikinti.az"
        readonly property string aysel: "aysel@nurlan-tikinti.az"

        function dot(switcher, email) {
            var item = null
            tryVerify(function () { item = findChild(switcher, "accountDot:" + email); return item !== null }, 3000, email)
            return item
        }
        function longPress(item) {
            mousePress(item, item.width / 2, item.height / 2)
            wait(1000)
            mouseRelease(item, item.width / 2, item.height / 2)
        }
        function dialogButton(name) {
            var button = null
            tryVerify(function () {
                button = findChild(Overlay.overlay, name)
                return button !== null && button.visible
            }, 3000, name)
            return button
        }

        function test_orderSizesAndBadges() {
            verify(Inbox.start([nurlan, aysel]))
            Inbox.setInboxUnread({ "nurlan@nurlan-tikinti.az": 100, "aysel@nurlan-tikinti.az": 99 })
            var switcher = createTemporaryObject(switcherComp, page)
            var dots = switcher.model.dots
            tryCompare(dots, "count", 2)
            // The active mailbox first and larger.
            compare(dots.get(0).email, aysel)
            compare(dots.get(1).email, nurlan)
            compare(dot(switcher, aysel).avatar.size, 64)
            compare(dot(switcher, nurlan).avatar.size, 56)
            compare(dot(switcher, nurlan).avatar.opacity, 0.72)
            tryCompare(findChild(dot(switcher, nurlan), "badgeText"), "text", "99+", 5000)
            compare(findChild(dot(switcher, aysel), "badgeText").text, "99")
            var title = findChild(switcher, "switcherTitle").text
            compare(title, dots.get(0).label)
            compare(findChild(switcher, "switcherSubtitle").visible, title !== aysel)
            // A tap on the other mailbox switches to it.
            mouseClick(dot(switcher, nurlan).avatar)
            tryVerify(function () { return Inbox.activeEmail() === nurlan }, 5000)
            tryCompare(dots.get(0), "email", nurlan)
        }

        function test_longPressWithOneMailboxDoesNothing() {
            verify(Inbox.start([nurlan]))
            var switcher = createTemporaryObject(switcherComp, page)
            longPress(dot(switcher, nurlan).avatar)
            wait(200)
            verify(!findChild(Overlay.overlay, "confirmYes") || !findChild(Overlay.overlay, "confirmYes").visible)
            compare(Inbox.accounts(), [nurlan])
        }

        function test_removingAnotherMailboxKeepsTheActiveOne() {
            verify(Inbox.start([nurlan, aysel]))
            var switcher = createTemporaryObject(switcherComp, page)
            longPress(dot(switcher, nurlan).avatar)
            var yes = dialogButton("confirmYes")
            compare(yes.text, "Remove")
            mouseClick(yes)
            tryVerify(function () { return Inbox.accounts().length === 1 }, 5000)
            compare(Inbox.accounts(), [aysel])
            compare(Inbox.activeEmail(), aysel)
        }

        function test_removingTheActiveMailboxSignsItOut() {
            verify(Inbox.start([nurlan, aysel]))
            var switcher = createTemporaryObject(switcherComp, page)
            longPress(dot(switcher, aysel).avatar)
            mouseClick(dialogButton("confirmYes"))
            tryVerify(function () { return Inbox.accounts().length === 1 }, 5000)
            compare(Inbox.accounts(), [nurlan])
            compare(Inbox.activeEmail(), nurlan)
        }
    }
}
