import QtQuick
import QtQuick.Templates as T
import QtTest
import Sovra

// Escape on a page stack: an open popup closes first, then a search field drops what the
// user typed (not the text it was opened with), then the page leaves; the first page stays.
// The focus that a leaving row held goes to the next row's control, to the row above at the
// end, to the list once no row is left, and back to the control if it was only disabled for
// a while; focus the user moved elsewhere stays there. Home and End among rows laid out by
// a Column. Keys only.
Item {
    id: root
    width: 400
    height: 600

    // A page with a search field, a button that opens a popup, and the field's opening text.
    Component {
        id: searchPageComp
        FocusScope {
            property alias field: field
            property alias popup: popup
            property alias opener: opener
            property string openedWith: ""
            SearchField {
                id: field
                objectName: "field"
                width: 300
                focus: true
                openedWith: parent.openedWith
                text: parent.openedWith
                onClear: text = ""
                Component.onCompleted: input.focus = true
            }
            T.Button {
                id: opener
                y: 60
                width: 40
                height: 40
                activeFocusOnTab: true
                onClicked: popup.open()
            }
            T.Popup {
                id: popup
                width: 100
                height: 100
                focus: true
                FocusReturn.enabled: true
                closePolicy: T.Popup.CloseOnEscape
                contentItem: Item { T.Button { objectName: "inPopup"; width: 20; height: 20; focus: true } }
            }
        }
    }
    Component { id: stackComp; PageStack { anchors.fill: parent } }

    // A row: a label that takes no focus and two buttons, the second the one tests use.
    component Row: Item {
        id: row
        property string label
        property alias second: second
        width: 300
        height: 40
        T.Button { objectName: "first"; width: 40; height: 40; activeFocusOnTab: true }
        T.Button {
            id: second
            objectName: "second" + row.label
            x: 50
            width: 40
            height: 40
            activeFocusOnTab: true
            enabled: !row.ListView.view || !row.ListView.view.busy.includes(row.label)
        }
    }
    Component {
        id: listComp
        ListView {
            property var busy: []
            width: 300
            height: 400
            RowFocus.kept: true
            model: ListModel {}
            delegate: Row { label: model.name }
        }
    }
    Component {
        id: columnComp
        Column {
            property alias rows: rows
            RowFocus.kept: true
            Repeater {
                id: rows
                model: ["a", "b", "c", "d"]
                Row {
                    label: modelData
                    Keys.onPressed: (event) => { event.accepted = ListKeys.stepAmong(parent, event) }
                }
            }
        }
    }

    Component { id: plainColumnComp; Column { RowFocus.kept: true } }
    Component { id: rowComp; Row {} }

    TestCase {
        name: "PageKeys"
        when: windowShown

        function focused() { return root.Window.activeFocusItem }

        function pushed(props) {
            const stack = createTemporaryObject(stackComp, root)
            stack.push(Qt.createQmlObject("import QtQuick; Item {}", stack))
            const page = stack.push(searchPageComp, props)
            page.forceActiveFocus()
            return [stack, page]
        }

        function test_escapeOrder_data() {
            return [
                { tag: "typed text, then the page", openedWith: "", type: "ab", clears: true },
                { tag: "opened with a query: the page at once", openedWith: "from:a@b.az", type: "", clears: false },
                { tag: "typed onto an opening query", openedWith: "from:a@b.az", type: " x", clears: true },
                { tag: "nothing typed: the page", openedWith: "", type: "", clears: false }
            ]
        }
        function test_escapeOrder(data) {
            const [stack, page] = pushed({ openedWith: data.openedWith })
            verify(page.field.input.activeFocus)
            page.field.input.cursorPosition = page.field.text.length
            for (const c of data.type)
                keyClick(c)
            if (data.clears) {
                keyClick(Qt.Key_Escape)
                compare(page.field.text, data.openedWith, "what was typed goes, the opening text stays")
                compare(stack.depth, 2, "the page stays while Escape clears")
            }
            keyClick(Qt.Key_Escape)
            compare(stack.depth, 1)
            // The first page stays.
            keyClick(Qt.Key_Escape)
            compare(stack.depth, 1)
        }

        function test_escapeClosesThePopupFirst() {
            const [stack, page] = pushed({ openedWith: "" })
            keyClick("q")
            page.opener.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
            tryVerify(() => page.popup.opened)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !page.popup.visible)
            compare(stack.depth, 2)
            compare(page.field.text, "q", "the field's text is left while the focus is elsewhere")
            compare(focused(), page.opener)
            keyClick(Qt.Key_Escape)
            compare(stack.depth, 1)
        }

        function names(list) {
            const out = []
            for (let i = 0; i < list.model.count; ++i)
                out.push(list.model.get(i).name)
            return out
        }
        function makeList(rows) {
            const list = createTemporaryObject(listComp, root)
            for (const name of rows)
                list.model.append({ name: name })
            list.forceLayout()
            return list
        }
        function secondOf(list, name) {
            for (let i = 0; i < list.count; ++i) {
                const entry = list.itemAtIndex(i)
                if (entry && entry.label === name)
                    return entry.second
            }
            return null
        }
        // The list takes the change at once, as a window that draws does at its next frame
        // (the test's window may draw none before the check).
        function removeRow(list, name) {
            list.model.remove(names(list).indexOf(name))
            list.forceLayout()
        }

        function test_focusGoesToTheNextRow_data() {
            return [
                { tag: "middle: the next row", rows: ["a", "b", "c"], gone: "b", to: "c" },
                { tag: "first: the next row", rows: ["a", "b", "c"], gone: "a", to: "b" },
                { tag: "last: the row above", rows: ["a", "b", "c"], gone: "c", to: "b" },
                { tag: "only: the list", rows: ["a"], gone: "a", to: "" }
            ]
        }
        function test_focusGoesToTheNextRow(data) {
            const list = makeList(data.rows)
            secondOf(list, data.gone).forceActiveFocus(Qt.TabFocusReason)
            removeRow(list, data.gone)
            if (data.to === "") {
                tryCompare(root.Window, "activeFocusItem", list)
            } else {
                tryVerify(() => focused() === secondOf(list, data.to), 2000, "on " + data.to)
                verify(focused().visualFocus, "with the keyboard's ring")
            }
        }

        // A control disabled while its work runs gets the focus back when enabled again, and
        // hands it on when its row leaves after all.
        function test_disabledControl() {
            const list = makeList(["a", "b", "c"])
            const b = secondOf(list, "b")
            b.forceActiveFocus(Qt.TabFocusReason)
            list.busy = ["b"]
            wait(20)
            verify(!secondOf(list, "c").activeFocus, "nothing moves while the row stays")
            list.busy = []
            tryCompare(root.Window, "activeFocusItem", b)
            list.busy = ["b"]
            wait(20)
            removeRow(list, "b")
            tryVerify(() => focused() === secondOf(list, "c"))
        }

        // Focus that the user put elsewhere is not taken back.
        function test_focusMovedElsewhereStays() {
            const list = makeList(["a", "b"])
            const outside = createTemporaryQmlObject("import QtQuick; Item { activeFocusOnTab: true }", root)
            secondOf(list, "a").forceActiveFocus()
            outside.forceActiveFocus()
            removeRow(list, "a")
            wait(50)
            compare(focused(), outside)
        }

        // A row deleted outright (no list keeps its item while it leaves) is gone before the
        // focus is looked at again: the row that now stands where it stood takes it.
        function test_rowDeletedAtOnce() {
            const column = createTemporaryObject(plainColumnComp, root)
            const rows = ["a", "b", "c"].map((name) => rowComp.createObject(column, { label: name }))
            column.forceLayout()
            rows[1].second.forceActiveFocus(Qt.TabFocusReason)
            rows[1].destroy()
            tryVerify(() => focused() === rows[2].second, 2000, "on c")
            verify(focused().visualFocus, "with the keyboard's ring")
        }

        // Rows that are no ListView's: the arrows, Home and End among them; a row that leaves
        // hands the focus on too.
        function test_rowsOfAColumn() {
            const column = createTemporaryObject(columnComp, root)
            const first = (i) => column.rows.itemAt(i).children[0]
            first(1).forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_End)
            compare(focused(), first(3))
            keyClick(Qt.Key_Home)
            compare(focused(), first(0))
            keyClick(Qt.Key_Down)
            compare(focused(), first(1))
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Up)
            compare(focused(), first(0), "Up on the first stays")
            first(2).forceActiveFocus(Qt.TabFocusReason)
            column.rows.model = ["a", "b", "d"]
            tryVerify(() => focused() === first(2))
        }
    }
}
