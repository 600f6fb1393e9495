import QtQuick
import QtTest
import Sovra

// The input part every painted row and its icon buttons share: a tap, Space, Return, Enter
// and the accessible press action each act once; a row that is not interactive ignores them
// all; the focus ring shows only for the keyboard's focus.
Item {
    id: root
    width: 420
    height: 300

    Component {
        id: benchComp
        Item {
            property int taps: 0
            property alias before: before
            property alias row: row
            property alias button: button
            width: 400
            height: 200
            Item { id: before; width: 10; height: 10; activeFocusOnTab: true }
            RowFrame {
                id: row
                y: 20
                width: 360
                height: 72
                dividerInset: 76
                onTapped: parent.taps++
                Accessible.role: Accessible.ListItem
                Accessible.onPressAction: row.press()
            }
            RowIconButton {
                id: button
                y: 120
                iconName: "edit_outlined"
                onClicked: parent.taps++
                Accessible.role: Accessible.Button
                Accessible.onPressAction: button.press()
            }
        }
    }

    TestCase {
        name: "RowFrame"
        when: windowShown

        function bench() {
            var b = createTemporaryObject(benchComp, root)
            waitForRendering(b)
            b.before.forceActiveFocus()
            tryVerify(function () { return root.Window.active && b.before.activeFocus }, 5000)
            return b
        }

        function test_input_data() {
            var cases = []
            var acts = [["pointer", "click"], ["space", Qt.Key_Space], ["return", Qt.Key_Return],
                        ["enter", Qt.Key_Enter], ["accessible press", "accessible"]]
            for (var i = 0; i < acts.length; ++i) {
                cases.push({ tag: "row, " + acts[i][0], target: "row", interactive: true, act: acts[i][1], taps: 1 })
                cases.push({ tag: "idle row, " + acts[i][0], target: "row", interactive: false, act: acts[i][1], taps: 0 })
                cases.push({ tag: "button, " + acts[i][0], target: "button", interactive: true, act: acts[i][1], taps: 1 })
            }
            return cases
        }
        function test_input(data) {
            var b = bench()
            b.row.interactive = data.interactive
            var target = data.target === "row" ? b.row : b.button
            if (data.act === "click") {
                mouseClick(target)
            } else if (data.act === "accessible") {
                target.Accessible.pressAction()
            } else {
                target.forceActiveFocus(Qt.TabFocusReason)
                keyPress(data.act)
                compare(b.taps, 0, "a key acts on its release")
                compare(target.pressed, data.interactive)
                keyRelease(data.act)
            }
            compare(b.taps, data.taps)
            verify(!target.pressed)
            if (!data.interactive) {
                verify(!b.row.activeFocusOnTab)
                verify(!b.row.hovered)
            }
        }

        function test_focusRingOnlyForTheKeyboard() {
            var b = bench()
            var row = b.row
            keyClick(Qt.Key_Tab)
            verify(row.activeFocus)
            verify(row.visualFocus)
            var ring = findChild(row, "focusRing")
            verify(ring && ring.visible)

            // A press of the pointer hides it, until a press key is used again.
            mouseClick(row)
            compare(b.taps, 1)
            verify(row.activeFocus)
            verify(!row.visualFocus)
            verify(!ring.visible)
            keyClick(Qt.Key_Space)
            compare(b.taps, 2)
            verify(row.visualFocus)
            verify(ring.visible)

            // Focus given by the pointer or by a program shows none; an idle row takes no Tab.
            b.before.forceActiveFocus()
            verify(!ring.visible)
            row.forceActiveFocus(Qt.MouseFocusReason)
            verify(!row.visualFocus)
            b.before.forceActiveFocus()
            row.forceActiveFocus()
            verify(!row.visualFocus)
            b.before.forceActiveFocus()
            row.interactive = false
            keyClick(Qt.Key_Tab)
            verify(!row.activeFocus)
            verify(b.button.activeFocus)
            verify(b.button.visualFocus)
        }
    }
}
