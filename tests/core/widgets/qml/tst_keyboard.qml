import QtQuick
import QtTest
import Sovra
import Sovra.Compose as Compose
import Sovra.Settings as More
import SovraTest

// Keyboard use of the shared views built on plain mouse areas: Tab reaches them, Space,
// Enter and Return act like a tap, and keyboard focus shows the pressed ink.
Item {
    id: root
    width: 420
    height: 800

    AppColorsScope { id: scope; mode: "dark" }

    // Each view sits between two plain tab stops, so Tab from `before` reaches it and Tab
    // from it leaves to `after`.
    component Bench: Column {
        property int taps: 0
        property var seen: []
        property alias before: before
        property alias after: after
        default property alias content: slot.data
        width: 400
        Item { id: before; objectName: "before"; width: 10; height: 10; activeFocusOnTab: true }
        Item { id: slot; width: childrenRect.width; height: childrenRect.height }
        Item { id: after; objectName: "after"; width: 10; height: 10; activeFocusOnTab: true }
    }

    // What the pointer can press: a button, a mouse area and a tap handler of no Tab stop, a
    // mouse area inside a Tab stop, a listed convenience, and what takes no press.
    Component {
        id: pressablesComp
        Column {
            SovraTextButton { objectName: "button"; text: "Button"; onClicked: {} }
            Rectangle { width: 40; height: 20; MouseArea { objectName: "bareArea"; anchors.fill: parent; onClicked: {} } }
            Rectangle { objectName: "tapped"; width: 40; height: 20; TapHandler { onTapped: {} } }
            Rectangle { objectName: "hovered"; width: 40; height: 20; HoverHandler {} }
            Item {
                width: 40; height: 20; activeFocusOnTab: true
                Accessible.name: "Stop"
                MouseArea { anchors.fill: parent; onClicked: {} }
            }
            Rectangle { width: 40; height: 20; MouseArea { objectName: "packageCardArea"; anchors.fill: parent } }
            Rectangle { width: 40; height: 20; MouseArea { anchors.fill: parent; enabled: false } }
            Rectangle { width: 40; height: 20; MouseArea { anchors.fill: parent; acceptedButtons: Qt.NoButton; hoverEnabled: true } }
            Text { text: "plain" }
            Text { objectName: "link"; textFormat: Text.StyledText; text: "<a href=\"https://example.az\">site</a>" }
        }
    }

    Component {
        id: railComp
        Bench {
            id: bench
            RailRow { objectName: "view"; width: 264; icon: "inbox"; label: "Inbox"; selected: true; onTap: bench.taps++ }
        }
    }
    Component {
        id: railIdleComp
        Bench { RailRow { objectName: "view"; width: 264; icon: "inbox"; label: "Inbox" } }
    }
    Component {
        id: settingsComp
        Bench {
            id: bench
            SettingsRow { objectName: "view"; width: 360; title: "Theme"; selected: true; onTap: bench.taps++ }
        }
    }
    Component {
        id: settingsIdleComp
        Bench { SettingsRow { objectName: "view"; width: 360; title: "Version"; value: "1.0" } }
    }
    Component {
        id: sheetComp
        Bench {
            id: bench
            SheetOption { objectName: "view"; icon: "photo_camera"; label: "Camera"; onTap: bench.taps++ }
        }
    }
    Component {
        id: navComp
        Bench {
            id: bench
            NavBarItem { objectName: "view"; icon: "mail"; label: "Mail"; selected: true; onTap: bench.taps++ }
        }
    }
    Component {
        id: filterComp
        Bench {
            id: bench
            FilterControl {
                objectName: "view"
                width: 300
                values: ["all", "unread", "starred", "attachments", "mentions", "later", "archive"]
                selected: "all"
                onChanged: function (v) { bench.seen = bench.seen.concat([v]) }
            }
        }
    }
    Component {
        id: segmentComp
        Bench {
            id: bench
            SegmentSwitch {
                objectName: "view"
                width: 300
                values: ["a", "b", "c"]
                selected: "b"
                sublabelOf: function (v) { return v + "!" }
                onChanged: function (v) { bench.seen = bench.seen.concat([v]) }
            }
        }
    }

    TestCase {
        name: "Keyboard"
        when: windowShown

        readonly property color clear: Qt.rgba(0, 0, 0, 0)

        function findNamed(item, name) {
            if (!item) return null
            if (item.objectName === name) return item
            for (var i = 0; i < item.children.length; ++i) {
                var r = findNamed(item.children[i], name)
                if (r) return r
            }
            return null
        }
        function findText(item, text) {
            if (!item) return null
            if (item.text === text && item.textFormat !== undefined) return item
            for (var i = 0; i < item.children.length; ++i) {
                var r = findText(item.children[i], text)
                if (r) return r
            }
            return null
        }
        function findInk(item) {
            if (!item) return null
            if (item.focused !== undefined && item.hovered !== undefined && item.pressed !== undefined)
                return item
            for (var i = 0; i < item.children.length; ++i) {
                var r = findInk(item.children[i])
                if (r) return r
            }
            return null
        }
        // The tab stop that holds a label (a tab of the strip, an option of the switch).
        function stopOf(view, text) {
            var item = findText(view, text)
            while (item && !item.activeFocusOnTab)
                item = item.parent
            return item
        }
        function focusWithin(item) {
            for (var f = root.Window.activeFocusItem; f; f = f.parent)
                if (f === item)
                    return true
            return false
        }
        /// Waits until keys typed now reach the item: the window is active and the focus
        /// lies inside it.
        function awaitKeys(item) {
            tryVerify(function () { return root.Window.active && focusWithin(item) }, 5000,
                      "keys reach " + item.objectName)
        }
        function benchOf(comp) {
            var bench = createTemporaryObject(comp, root)
            waitForRendering(bench)
            bench.before.forceActiveFocus()
            awaitKeys(bench.before)
            return bench
        }

        // The walk fails on what only the pointer can press.
        function test_theWalkFindsPointerOnlyControls() {
            var column = createTemporaryObject(pressablesComp, root)
            waitForRendering(column)
            var names = TabWalk.pointerOnly(column).map(function (item) { return TabWalk.nameOf(item) })
            compare(names, ["bareArea", "tapped", "link"])
            var walk = TabWalk.walk(column)
            compare(walk.pointerOnly.length, 3)
            compare(walk.missing.length, 3, JSON.stringify(walk.missing))
        }

        function test_tapViews_data() {
            return [
                { tag: "RailRow", comp: railComp, selected: true },
                { tag: "SettingsRow", comp: settingsComp, selected: true },
                { tag: "SheetOption", comp: sheetComp, selected: false },
                { tag: "NavBarItem", comp: navComp, selected: true }
            ]
        }
        function test_tapViews(data) {
            var bench = benchOf(data.comp)
            var view = findNamed(bench, "view")
            var ink = findInk(view)
            verify(ink)
            compare(ink.color, clear)
            compare(view.Accessible.role, Accessible.Button)
            compare(view.Accessible.name, view.label !== undefined ? view.label : view.title)
            compare(view.Accessible.selected, data.selected)

            // Tab reaches the view; its focus shows as the pressed overlay.
            keyClick(Qt.Key_Tab)
            verify(view.activeFocus)
            compare(ink.color, AppColors.pressed)

            // Space taps on release, like a button; Enter and Return tap at once.
            keyPress(Qt.Key_Space)
            compare(bench.taps, 0)
            compare(ink.color, AppColors.pressed)
            keyRelease(Qt.Key_Space)
            compare(bench.taps, 1)
            keyClick(Qt.Key_Return)
            compare(bench.taps, 2)
            keyClick(Qt.Key_Enter)
            compare(bench.taps, 3)
            // Other keys pass on; the view keeps the focus.
            keyClick(Qt.Key_A)
            compare(bench.taps, 3)
            verify(view.activeFocus)

            // The pointer hides the focus highlight until the keyboard is used again.
            mouseClick(view)
            compare(bench.taps, 4)
            verify(view.activeFocus)
            verify(!ink.focused)
            compare(ink.color, AppColors.hover) // the pointer still rests on it
            keyClick(Qt.Key_Space)
            compare(bench.taps, 5)
            verify(ink.focused)
            compare(ink.color, AppColors.pressed)

            // Tab leaves it, and the highlight goes with the focus; Backtab comes back.
            keyClick(Qt.Key_Tab)
            verify(bench.after.activeFocus)
            verify(!ink.focused)
            keyClick(Qt.Key_Backtab)
            verify(view.activeFocus)
            // A screen reader's press action is a tap too.
            view.Accessible.pressAction()
            compare(bench.taps, 6)
        }

        function test_focusLostWhileSpaceHeld() {
            var bench = benchOf(railComp)
            var view = findNamed(bench, "view")
            keyClick(Qt.Key_Tab)
            verify(view.activeFocus)
            keyPress(Qt.Key_Space)
            bench.after.forceActiveFocus()
            keyRelease(Qt.Key_Space)
            compare(bench.taps, 0)
            compare(findInk(view).color, clear)
        }

        function test_rowsWithoutTapAreSkipped_data() {
            return [
                { tag: "RailRow", comp: railIdleComp },
                { tag: "SettingsRow", comp: settingsIdleComp }
            ]
        }
        function test_rowsWithoutTapAreSkipped(data) {
            var bench = benchOf(data.comp)
            var view = findNamed(bench, "view")
            keyClick(Qt.Key_Tab)
            verify(bench.after.activeFocus)
            verify(!view.activeFocus)
            compare(findInk(view).color, clear)
        }

        function test_settingsRowWithoutTapIsText() {
            var bench = createTemporaryObject(settingsIdleComp, root)
            var view = findNamed(bench, "view")
            compare(view.Accessible.role, Accessible.StaticText)
            compare(view.Accessible.description, "1.0")
        }

        function test_filterTabsByKeyboard() {
            var bench = benchOf(filterComp)
            var view = findNamed(bench, "view")
            var all = stopOf(view, "all")
            var unread = stopOf(view, "unread")
            compare(all.Accessible.role, Accessible.Button)
            verify(all.Accessible.selected)
            verify(!unread.Accessible.selected)

            keyClick(Qt.Key_Tab)
            verify(all.activeFocus)
            compare(findInk(all).color, AppColors.pressed)
            // Every tab is a stop; each key reports its tab, the selected one included.
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Tab)
            verify(unread.activeFocus)
            compare(findInk(all).color, clear)
            keyClick(Qt.Key_Return)
            keyClick(Qt.Key_Enter)
            compare(bench.seen, ["all", "unread", "unread"])
            compare(view.selected, "all") // the caller decides

            // A tab beyond the visible part is scrolled into view when it gets the focus.
            var flick = view.children[1]
            compare(flick.contentX, 0)
            var archive = stopOf(view, "archive")
            for (var i = 0; i < 5; ++i)
                keyClick(Qt.Key_Tab)
            verify(archive.activeFocus)
            var left = archive.mapToItem(view, 0, 0).x
            verify(left >= 0, "left edge " + left)
            verify(left + archive.width <= view.width, "right edge " + (left + archive.width))
            compare(view.height, 42)
            // And back to the first tab.
            for (i = 0; i < 6; ++i)
                keyClick(Qt.Key_Backtab)
            verify(all.activeFocus)
            verify(all.mapToItem(view, 0, 0).x >= 0)
            keyClick(Qt.Key_Backtab)
            verify(bench.before.activeFocus)
        }

        function test_segmentOptionsByKeyboard() {
            var bench = benchOf(segmentComp)
            var view = findNamed(bench, "view")
            var a = stopOf(view, "a")
            var b = stopOf(view, "b")
            var c = stopOf(view, "c")
            compare(b.Accessible.role, Accessible.Button)
            verify(b.Accessible.checked)
            verify(b.Accessible.selected)
            verify(!a.Accessible.checked)
            compare(b.Accessible.description, "b!")

            keyClick(Qt.Key_Tab)
            verify(a.activeFocus)
            compare(findInk(a).color, AppColors.pressed)
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Tab)
            verify(c.activeFocus)
            keyPress(Qt.Key_Space)
            compare(bench.seen, [])
            keyRelease(Qt.Key_Space)
            compare(bench.seen, ["c"])
            view.selected = "c"
            verify(c.Accessible.checked)
            verify(!b.Accessible.checked)
            keyClick(Qt.Key_Backtab)
            keyClick(Qt.Key_Return)
            compare(bench.seen, ["c", "b"])
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Tab)
            verify(bench.after.activeFocus)
        }
    }
}
