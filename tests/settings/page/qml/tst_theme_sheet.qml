import QtQuick
import QtQuick.Templates as T
import QtTest
import Sovra
import Sovra.Settings

// The settings page's theme sheet against the stand-in: each theme picked on it is the
// theme, named on the row and marked when the sheet opens again.
Item {
    id: root
    width: 420
    height: 900

    T.StackView {
        id: stack
        anchors.fill: parent
    }
    Component {
        id: settingsPageComp
        SettingsScreen {}
    }
    ThemeSettingsModel { id: theme }

    TestCase {
        name: "ThemeSheet"
        when: windowShown

        readonly property string nurlan: "nurlan@nurlan-tikinti.az"

        function make(comp) {
            stack.clear()
            var page = stack.push(comp, { stack: stack })
            verify(page)
            return page
        }
        function find(item, name) {
            var child = findChild(item, name)
            verify(child, "no " + name)
            return child
        }

        property int choiceBefore: ThemeSettingsModel.System
        function init() {
            choiceBefore = theme.choice
        }
        function cleanup() {
            stack.clear()
            theme.choice = choiceBefore
            wait(50)
        }

        // A theme picked on the sheet is the theme: the row names it, and the sheet opens
        // again with its mark on it.
        function test_themePicked_data() {
            return [
                { tag: "dark", mode: ThemeSettingsModel.Dark, choice: I18n.l.settingsThemeDark, value: I18n.l.settingsThemeDark },
                { tag: "light", mode: ThemeSettingsModel.Light, choice: I18n.l.settingsThemeLight, value: I18n.l.settingsThemeLight },
                { tag: "system", mode: ThemeSettingsModel.System, choice: I18n.l.settingsMatchSystem, value: I18n.l.settingsThemeSystem }
            ]
        }
        function test_themePicked(data) {
            verify(Settings.start([nurlan]))
            theme.choice = data.mode === ThemeSettingsModel.Dark ? ThemeSettingsModel.Light : ThemeSettingsModel.Dark
            var page = make(settingsPageComp)
            var row = find(page, "themeRow")
            waitForRendering(page)
            function choiceRow(sheet, title) {
                const at = sheet.choices.findIndex(function (c) { return c.title === title })
                verify(at >= 0, "no choice " + title)
                return find(sheet.contentItem, "choice_" + sheet.choices[at].key)
            }
            mouseClick(row)
            var sheet = find(page, "themeSheet")
            tryCompare(sheet, "opened", true)
            const picked = choiceRow(sheet, data.choice)
            verify(!picked.selected)
            waitForRendering(sheet.contentItem)
            mouseClick(picked)
            tryCompare(theme, "choice", data.mode)
            tryCompare(row, "value", data.value)

            tryVerify(function () { return findChild(page, "themeSheet") === null || !findChild(page, "themeSheet").visible })
            mouseClick(row)
            var again = find(page, "themeSheet")
            tryCompare(again, "opened", true)
            const marked = again.choices.filter(function (c) { return choiceRow(again, c.title).selected })
            compare(marked.length, 1)
            compare(marked[0].title, data.choice)
            keyClick(Qt.Key_Escape)
            tryCompare(again, "opened", false)
            compare(theme.choice, data.mode)
        }
    }
}
