import QtQuick
import QtQuick.Templates as T
import QtTest
import Sovra

// The keyboard's conventions every screen shares: Return and Enter press a button as the
// space bar does; a sheet, menu or dialog gives the focus back to what opened it, however it
// closes; a page takes the focus when it comes and gives it back to its opener when it goes.
Item {
    id: root
    width: 600
    height: 700

    AppColorsScope { id: scope; mode: "light" }

    Column {
        id: bar
        spacing: 4
        SovraIconButton { id: iconButton; objectName: "icon"; iconName: "add"; tooltip: "Add"; property int taps: 0; onClicked: taps++ }
        PrimaryButton { id: primary; objectName: "primary"; text: "Save"; property int taps: 0; onClicked: taps++ }
        SovraTextButton { id: textButton; objectName: "text"; text: "Later"; property int taps: 0; onClicked: taps++ }
        SovraMenuItem { id: menuItem; objectName: "menuItem"; text: "Open"; width: 200; property int taps: 0; onClicked: taps++ }
    }

    SovraMenu {
        id: menu
        SovraMenuItem { text: "One" }
        SovraMenuItem { text: "Two" }
    }
    SovraBottomSheet {
        id: sheet
        Item { implicitHeight: 120; implicitWidth: 300 }
    }

    PageStack {
        id: stack
        y: 300
        width: 600
        height: 400
        initialItem: FocusScope {
            objectName: "firstPage"
            SovraTextButton { id: opener; objectName: "opener"; text: "Next" }
        }
    }
    Component {
        id: fieldPage
        FocusScope {
            objectName: "secondPage"
            property alias field: field
            SovraTextField { id: field; objectName: "field"; focus: true; width: 200 }
        }
    }

    TestCase {
        name: "FocusReturn"
        when: windowShown

        function test_returnAndEnterPressButtons_data() {
            return [
                { tag: "icon button, Return", control: "icon", key: Qt.Key_Return },
                { tag: "icon button, Enter", control: "icon", key: Qt.Key_Enter },
                { tag: "primary button, Return", control: "primary", key: Qt.Key_Return },
                { tag: "text button, Enter", control: "text", key: Qt.Key_Enter },
                { tag: "menu item, Return", control: "menuItem", key: Qt.Key_Return },
                { tag: "menu item, Space", control: "menuItem", key: Qt.Key_Space }
            ]
        }
        function test_returnAndEnterPressButtons(data) {
            const control = findChild(bar, data.control)
            control.taps = 0
            control.forceActiveFocus(Qt.TabFocusReason)
            keyPress(data.key)
            compare(control.taps, 0, "a button clicks as the key comes up")
            verify(control.down)
            keyRelease(data.key)
            compare(control.taps, 1)
        }

        function test_popupsGiveTheFocusBack_data() {
            return [
                { tag: "menu, Escape", popup: "menu", close: "escape" },
                { tag: "menu, closed by its owner", popup: "menu", close: "code" },
                { tag: "sheet, Escape", popup: "sheet", close: "escape" },
                { tag: "sheet, closed by its owner", popup: "sheet", close: "code" }
            ]
        }
        function test_popupsGiveTheFocusBack(data) {
            const popup = data.popup === "menu" ? menu : sheet
            iconButton.forceActiveFocus(Qt.TabFocusReason)
            verify(iconButton.visualFocus)
            popup.open()
            tryCompare(popup, "opened", true)
            verify(!iconButton.activeFocus)
            if (data.close === "escape")
                keyClick(Qt.Key_Escape)
            else
                popup.close()
            tryCompare(popup, "visible", false)
            tryVerify(() => iconButton.activeFocus)
            verify(iconButton.visualFocus, "the ring shows again on a control the keyboard had reached")
        }

        function test_pagesTakeTheFocusAndGiveItBack() {
            opener.forceActiveFocus(Qt.TabFocusReason)
            const page = stack.push(fieldPage)
            compare(stack.currentItem, page)
            verify(page.field.activeFocus, "the new page's first field has the focus")
            stack.pop()
            tryCompare(stack, "depth", 1)
            tryVerify(() => opener.activeFocus, 1000, "the focus is back on the control that opened the page")
            verify(opener.visualFocus)
        }
    }
}
