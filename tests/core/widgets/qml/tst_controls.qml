import QtQuick
import QtTest
import Sovra
import Sovra.Company as Company
import Sovra.Settings as More

Item {
    id: root
    width: 420
    height: 800

    AppColorsScope { id: scope; mode: "dark" }

    Component { id: badgeComp; UnreadBadge {} }
    Component { id: gateComp; FrameGate {} }
    Component {
        id: busyButtonComp
        PrimaryButton {
            property int clicks: 0
            label: "Send"
            onClicked: clicks++
        }
    }
    Component { id: idleButtonComp; PrimaryButton { label: "Send" } }
    Component {
        id: settingsRowComp
        SettingsRow { title: "Row"; icon: "person" }
    }
    Component {
        id: tappableRowComp
        SettingsRow {
            property int taps: 0
            title: "Row"
            onTap: taps++
        }
    }
    Component {
        id: trailingRowComp
        SettingsRow {
            title: "Row"
            trailing: Component { More.SovraSwitch {} }
            onTap: {}
        }
    }
    Component {
        id: filterComp
        FilterControl {
            property var seen: []
            width: 300
            values: ["all", "unread", "starred", "attachments", "mentions", "later", "archive"]
            selected: "all"
            onChanged: function (v) { seen.push(v) }
        }
    }
    Component { id: searchComp; SearchField { width: 300; hint: "Search" } }
    Component {
        id: segmentComp
        SegmentSwitch {
            width: 300
            values: ["a", "b", "c"]
            selected: "b"
        }
    }

    Component {
        id: bottomBarComp
        Company.SovraBottomBar {
            width: 400
            NavBarItem { objectName: "mail"; icon: "mail"; label: "Mail" }
            NavBarItem { objectName: "chat"; icon: "chat"; label: "Chat" }
            NavBarItem { objectName: "tasks"; icon: "task_alt"; label: "Tasks"; visible: false }
            NavBarItem { objectName: "profile"; icon: "person"; label: "Profile" }
        }
    }

    Component {
        id: repeatedBarComp
        Company.SovraBottomBar {
            width: 300
            Repeater {
                model: 3
                NavBarItem { icon: "mail"; label: "Item " + index }
            }
        }
    }

    Component {
        id: ringPageComp
        // A primary button on the page, with room round it for its ring.
        Rectangle {
            property alias button: ringButton
            width: 300
            height: 96
            color: AppColors.background
            PrimaryButton { id: ringButton; x: 20; y: 20; width: 260; label: "Send"; onClicked: {} }
        }
    }
    Component {
        id: secondaryComp
        SecondaryButton { label: "Cancel"; onClicked: {} }
    }

    Component {
        id: fieldComp
        SovraTextField { width: 300; label: "E-mail" }
    }

    TestCase {
        name: "Controls"
        when: windowShown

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
            if (item.text === text && item.visible && item.textFormat !== undefined) return item
            for (var i = 0; i < item.children.length; ++i) {
                var r = findText(item.children[i], text)
                if (r) return r
            }
            return null
        }

        function test_badge_data() {
            return [
                { tag: "zero", count: 0, shown: false, text: "" },
                { tag: "negative", count: -3, shown: false, text: "" },
                { tag: "one", count: 1, shown: true, text: "1" },
                { tag: "999", count: 999, shown: true, text: "999" },
                { tag: "1000", count: 1000, shown: true, text: "999+" }
            ]
        }
        function test_badge(data) {
            var b = createTemporaryObject(badgeComp, root, { count: data.count, tone: "accent" })
            compare(b.visible, data.shown)
            compare(b.shownText, data.text)
            if (!data.shown) {
                compare(b.width, 0)
                compare(b.height, 0)
            } else {
                verify(b.width >= 26)
            }
        }
        function test_badgeTones() {
            var text = createTemporaryObject(badgeComp, root, { count: 5, tone: "text", active: true })
            verify(!text.pill)
            compare(text.labelStyle.color, AppColors.accent)
            text.active = false
            compare(text.labelStyle.color, AppColors.textMuted)
            var neutral = createTemporaryObject(badgeComp, root, { count: 5, tone: "neutral" })
            verify(neutral.pill)
            compare(neutral.labelStyle.color, AppColors.onNeutralBadge)
            compare(neutral.labelStyle.weight, 600)
        }

        // A gate passes once the window has drawn a frame after it was given the item, and
        // stays passed; one whose item is in no window waits.
        function test_frameGate() {
            const gate = createTemporaryObject(gateComp, root, { item: root })
            compare(gate.passed, false)
            tryCompare(gate, "passed", true)
            gate.item = null
            compare(gate.passed, true)
            const alone = createTemporaryObject(gateComp, root)
            wait(100)
            compare(alone.passed, false)
        }

        function test_primaryBusyShowsOnlySpinner() {
            var b = createTemporaryObject(busyButtonComp, root, { busy: true })
            waitForRendering(b)
            compare(b.width, root.width) // full width
            verify(b.height >= 48)
            verify(findText(b, "Send") === null)
            verify(findChild(b, "buttonSpinner") !== null)
            mouseClick(b)
            compare(b.clicks, 0)
            b.busy = false
            verify(b.reacting)
            verify(findText(b, "Send") !== null)
            // The spinner exists only while the button is busy.
            tryVerify(function () { return findChild(b, "buttonSpinner") === null })
            wait(Qt.styleHints.mouseDoubleClickInterval + 50)
            mouseClick(b)
            compare(b.clicks, 1)
        }
        function test_primaryBusyIgnoresKeys() {
            var b = createTemporaryObject(busyButtonComp, root)
            b.forceActiveFocus()
            verify(b.activeFocus)
            keyClick(Qt.Key_Space)
            compare(b.clicks, 1)
            // Busy after a keyboard submit: the focus stays, further keys do nothing.
            b.busy = true
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Return)
            compare(b.clicks, 1)
            b.busy = false
            keyClick(Qt.Key_Space)
            compare(b.clicks, 2)
        }
        function test_keyboardFocusShowsTheInk_data() {
            return [
                { tag: "primary", comp: busyButtonComp },
                { tag: "secondary", comp: secondaryComp }
            ]
        }
        function test_keyboardFocusShowsTheInk(data) {
            var b = createTemporaryObject(data.comp, root)
            var ink = b.background.children[0]
            compare(ink.color, Qt.rgba(0, 0, 0, 0))
            b.forceActiveFocus(Qt.TabFocusReason)
            verify(b.visualFocus)
            compare(ink.color, AppColors.pressed)
            b.focus = false
            compare(ink.color, Qt.rgba(0, 0, 0, 0))
        }
        function luminance(c) {
            function lin(v) { return v <= 0.04045 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4) }
            return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b)
        }
        function contrast(a, b) {
            var la = luminance(a), lb = luminance(b)
            return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05)
        }
        // The keyboard's ring on the gradient button stands out from what lies on either side
        // of it, across the button's left edge at half its height.
        function test_theRingIsSeenOnTheGradient_data() {
            return [{ tag: "dark", mode: "dark" }, { tag: "light", mode: "light" }]
        }
        function test_theRingIsSeenOnTheGradient(data) {
            scope.mode = data.mode
            try {
                var page = createTemporaryObject(ringPageComp, root)
                page.button.forceActiveFocus(Qt.TabFocusReason)
                verify(page.button.visualFocus)
                waitForRendering(page)
                var image = grabImage(page)
                var y = Math.round(page.button.y + page.button.height / 2)
                var ring = Theme.focusRing
                // The first run of the ring's colour from the left.
                var first = -1, last = -1
                for (var x = 0; x < page.width / 2 && (last < 0 || last === x - 1); ++x) {
                    if (contrast(image.pixel(x, y), ring) < 1.05) {
                        if (first < 0)
                            first = x
                        last = x
                    }
                }
                verify(first > 0, "the ring is drawn")
                verify(last - first + 1 >= Theme.focusRingWidth, "the ring is whole")
                var outside = image.pixel(first - 1, y), inside = image.pixel(last + 1, y)
                verify(contrast(ring, outside) >= 3, "against the page: " + contrast(ring, outside).toFixed(2))
                verify(contrast(ring, inside) >= 3, "inside the ring: " + contrast(ring, inside).toFixed(2))
            } finally {
                scope.mode = "dark"
            }
        }
        function test_primaryWithoutActionIgnoresTaps() {
            var b = createTemporaryObject(idleButtonComp, root)
            verify(!b.reacting)
            verify(findText(b, "Send") !== null) // looks unchanged
            var spy = createTemporaryObject(Qt.createComponent("qrc:/qt-project.org/imports/QtTest/SignalSpy.qml"), root)
            if (spy) {
                spy.target = b
                spy.signalName = "clicked"
                mouseClick(b)
                compare(spy.count, 0)
            }
        }

        function test_settingsRowColours() {
            var r = createTemporaryObject(settingsRowComp, root, { width: 360, destructive: true, selected: true })
            compare(r.titleColor, AppColors.danger)
            compare(r.iconColor, AppColors.danger)
            verify(r.height >= 52)
            verify(!r.showsChevron) // no tap action
            r.destructive = false
            compare(r.titleColor, AppColors.accent)
            r.selected = false
            compare(r.titleColor, AppColors.text)
            compare(r.iconColor, AppColors.textSecondary)
        }
        function test_settingsRowChevron() {
            var tappable = createTemporaryObject(tappableRowComp, root, { width: 360 })
            verify(tappable.showsChevron)
            mouseClick(tappable)
            compare(tappable.taps, 1)
            var withTrailing = createTemporaryObject(trailingRowComp, root, { width: 360 })
            verify(!withTrailing.showsChevron)
        }

        function test_filterTapsReportEveryTab() {
            var f = createTemporaryObject(filterComp, root)
            waitForRendering(f)
            compare(f.height, 42)
            var flick = f.children[1]
            // More tabs than fit: it scrolls (once the tabs' texts are laid out).
            tryVerify(function () { return flick.contentWidth > f.width })
            var allTab = findText(f, "all")
            mouseClick(allTab)
            compare(f.seen, ["all"])
            mouseClick(findText(f, "unread"))
            compare(f.seen, ["all", "unread"])
            compare(f.selected, "all") // the caller decides
        }

        function test_searchClearFollowsText() {
            var s = createTemporaryObject(searchComp, root)
            var cleared = 0
            s.clear.connect(function () { cleared++ })
            var clearButton = null
            for (var i = 0; i < s.children.length; ++i)
                if (s.children[i].iconName === "close") clearButton = s.children[i]
            verify(clearButton)
            verify(!clearButton.visible)
            s.text = "bob"
            verify(clearButton.visible)
            mouseClick(clearButton)
            compare(cleared, 1)
            s.text = ""
            verify(!clearButton.visible)
        }
        function test_searchFieldIsDense() {
            var s = createTemporaryObject(searchComp, root)
            // 11 above and below the text, no 48 minimum of the regular fields.
            compare(s.input.topPadding, 11)
            compare(s.input.bottomPadding, 11)
            compare(s.height, Math.ceil(s.input.contentHeight) + 22)
            verify(s.height < 48)
            compare(s.input.inputMethodHints & Qt.ImhNoPredictiveText, Qt.ImhNoPredictiveText)
        }

        function test_bottomBarSharesWidthAmongShownItems() {
            var bar = createTemporaryObject(bottomBarComp, root)
            var mail = findNamed(bar, "mail")
            var tasks = findNamed(bar, "tasks")
            var profile = findNamed(bar, "profile")
            compare(bar.height, 64)
            compare(mail.width, 400 / 3)
            compare(mail.height, 64)
            // An item shown or hidden later takes or gives back its share.
            tasks.visible = true
            compare(mail.width, 100)
            compare(tasks.width, 100)
            tryCompare(profile, "x", 300) // the row places its items on the next polish
            mail.visible = false
            compare(tasks.width, 400 / 3)
            // The bar's height reaches its items too.
            bar.height = 72
            compare(tasks.height, 72)
            bar.width = 300
            compare(profile.width, 100)

            // Items made by a Repeater share the width the same way.
            var repeated = createTemporaryObject(repeatedBarComp, root)
            var shown = []
            for (var i = 0; i < repeated.children[1].children.length; ++i) {
                var child = repeated.children[1].children[i]
                if (child.label !== undefined)
                    shown.push(child.width)
            }
            compare(shown, [100, 100, 100])
        }
        function test_textFieldOutlines_data() {
            return [ { tag: "light", mode: "light" }, { tag: "dark", mode: "dark" } ]
        }
        function test_textFieldOutlines(data) {
            scope.mode = data.mode
            var f = createTemporaryObject(fieldComp, root)
            var label = f.children[1]
            compare(label.text, "E-mail")
            compare(f.background.color, AppColors.surfaceSunken)
            compare(f.background.border.width, 1)
            compare(f.background.border.color, AppColors.border)
            f.forceActiveFocus()
            compare(f.background.border.width, 1.4)
            compare(f.background.border.color, AppColors.accent)
            compare(label.color, AppColors.textSecondary)
            f.errorText = "Enter a valid e-mail address"
            compare(f.background.border.width, 1.4)
            compare(f.background.border.color, AppColors.danger)
            // The label keeps the theme's colour in every state; the error shows below.
            compare(label.color, AppColors.textSecondary)
            f.focus = false
            compare(f.background.border.width, 1)
            compare(f.background.border.color, AppColors.danger)
            compare(label.color, AppColors.textSecondary)
            scope.mode = "dark"
        }
        function test_segmentSwitchHeights() {
            var s = createTemporaryObject(segmentComp, root)
            var option = findNamed(s, "segment")
            compare(option.height, 40)
            compare(option.width, (300 - 6) / 3) // equal shares inside the 3 of inner space
            compare(s.height, 46)
            s.sublabelOf = function (v) { return v + "!" }
            compare(option.height, 52)
            compare(s.height, 58)
        }
    }
}
