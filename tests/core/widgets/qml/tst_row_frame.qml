import QtQuick
import QtTest
import Sovra
import SovraTest.Widgets

// The input part every painted row and its icon buttons share: a tap, Space, Return, Enter
// and the accessible press action each act once; a row that is not interactive ignores them
// all, one that is not focusable only the keys and the focus; the focus ring shows only for
// the keyboard's focus; a right click and a held press are their own gestures while listened
// for, and otherwise leave the row as it was.
Item {
    id: root
    width: 420
    height: 300

    Component {
        id: benchComp
        Item {
            property int taps: 0
            property int under: 0
            property alias before: before
            property alias row: row
            property alias button: button
            width: 400
            height: 200
            Item { id: before; width: 10; height: 10; activeFocusOnTab: true }
            // What lies under the row: it sees the right clicks the row leaves.
            MouseArea {
                y: 20
                width: 360
                height: 72
                acceptedButtons: Qt.RightButton
                onClicked: parent.under++
            }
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

    Component {
        id: insetComp
        Item {
            property alias before: before
            property alias row: row
            width: 400
            height: 200
            Item { id: before; width: 10; height: 10; activeFocusOnTab: true }
            InsetRingRow { id: row; y: 20; width: 360; height: 72 }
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
                // The keys go on to the items around a row that is not focusable.
                var key = typeof acts[i][1] === "number"
                cases.push({ tag: "unfocusable row, " + acts[i][0], target: "row", interactive: true, focusable: false,
                             act: acts[i][1], taps: key ? 0 : 1 })
            }
            return cases
        }
        function test_input(data) {
            var b = bench()
            b.row.interactive = data.interactive
            b.row.focusable = data.focusable !== false
            var target = data.target === "row" ? b.row : b.button
            if (data.act === "click") {
                mouseClick(target)
            } else if (data.act === "accessible") {
                target.Accessible.pressAction()
            } else {
                target.forceActiveFocus(Qt.TabFocusReason)
                keyPress(data.act)
                compare(b.taps, 0, "a key acts on its release")
                compare(target.pressed, data.taps > 0)
                keyRelease(data.act)
            }
            compare(b.taps, data.taps)
            verify(!target.pressed)
            if (!data.interactive) {
                verify(!b.row.activeFocusOnTab)
                verify(!b.row.hovered)
            }
            if (data.focusable === false) {
                verify(!b.row.activeFocusOnTab)
                verify(!b.row.visualFocus)
                if (data.act === "click") {
                    // The pointer still presses and hovers it, and the focus stays where it was.
                    verify(b.before.activeFocus)
                    verify(!b.row.activeFocus)
                    verify(b.row.hovered)
                }
            }
        }

        // Each gesture with and without a receiver for the row's signals: `taps`, `contexts`
        // and `holds` counted, `under` the right clicks that went on to the item under it.
        function test_pointerGestures_data() {
            return [
                { tag: "right click, listened", listen: true, button: Qt.RightButton, taps: 0, contexts: 1, holds: 0, under: 0 },
                { tag: "right click, not listened", listen: false, button: Qt.RightButton, taps: 0, contexts: 0, holds: 0, under: 1 },
                { tag: "left held, listened", listen: true, button: Qt.LeftButton, hold: true, taps: 0, contexts: 0, holds: 1, under: 0 },
                { tag: "left held, not listened", listen: false, button: Qt.LeftButton, hold: true, taps: 1, contexts: 0, holds: 0, under: 0 },
                { tag: "right held, listened", listen: true, button: Qt.RightButton, hold: true, taps: 0, contexts: 0, holds: 0, under: 0 },
                { tag: "right click, idle row", listen: true, interactive: false, button: Qt.RightButton, taps: 0, contexts: 0, holds: 0, under: 1 }
            ]
        }
        function test_pointerGestures(data) {
            var b = bench()
            var row = b.row
            row.interactive = data.interactive !== false
            var contexts = [], holds = []
            if (data.listen) {
                row.contextRequested.connect(function (position) { contexts.push(position) })
                row.held.connect(function (position) { holds.push(position) })
            }
            mousePress(row, 100, 30, data.button)
            if (data.hold) {
                if (data.listen && data.button === Qt.LeftButton)
                    tryCompare(holds, "length", 1, Qt.styleHints.mousePressAndHoldInterval + 2000)
                else
                    wait(Qt.styleHints.mousePressAndHoldInterval + 100)
            }
            mouseRelease(row, 120, 40, data.button)
            compare(b.taps, data.taps)
            compare(contexts.length, data.contexts)
            compare(holds.length, data.holds)
            compare(b.under, data.under)
            verify(!row.pressed)
            // Where: a hold at its press, a right click at its release.
            if (data.holds)
                compare(Qt.point(holds[0].x, holds[0].y), Qt.point(100, 30))
            if (data.contexts)
                compare(Qt.point(contexts[0].x, contexts[0].y), Qt.point(120, 40))
        }

        // A row that rings a part of itself: the ring lies over that part, also after a resize.
        function test_focusRingOverTheFocusRect() {
            var b = createTemporaryObject(insetComp, root)
            waitForRendering(b)
            b.before.forceActiveFocus()
            tryVerify(function () { return root.Window.active && b.before.activeFocus }, 5000)
            keyClick(Qt.Key_Tab)
            var row = b.row
            verify(row.visualFocus)
            var ring = findChild(row, "focusRing")
            verify(ring && ring.visible)
            compare(Qt.rect(ring.x, ring.y, ring.width, ring.height), Qt.rect(8, 4, 344, 64))
            row.width = 300
            row.height = 60
            compare(Qt.rect(ring.x, ring.y, ring.width, ring.height), Qt.rect(8, 4, 284, 52))
        }

        function test_focusRingOnlyForTheKeyboard() {
            var b = bench()
            var row = b.row
            keyClick(Qt.Key_Tab)
            verify(row.activeFocus)
            verify(row.visualFocus)
            var ring = findChild(row, "focusRing")
            verify(ring && ring.visible)
            // Over the ink's rect: the whole row.
            compare(Qt.rect(ring.x, ring.y, ring.width, ring.height), Qt.rect(0, 0, row.width, row.height))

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
