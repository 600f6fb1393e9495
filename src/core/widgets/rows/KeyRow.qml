import QtQuick
import Sovra
import Sovra.Company

// A row of a company list as the keyboard takes it: a Tab stop (while `interactive`) whose
// Return and Enter, and the space bar on its release, do what a tap does (`activated`). Up
// and Down go to the row before and after it, Home and End to the first and the last of its
// list (a ListView's rows, else the rows beside it in its column); the context-menu key
// asks for the row's menu (`menuKey`). A row's ink shows its ring while `keyFocus`.
Item {
    id: row
    /// The row takes the focus and the keys; off: a row without an action.
    property bool interactive: true
    /// The keyboard's focus is on the row (a tap does not give a row the focus).
    readonly property bool keyFocus: activeFocus
    /// The space bar holds the row down.
    readonly property bool keyDown: _keyDown

    signal activated()
    signal menuKey()

    readonly property bool _keyRow: true
    property bool _keyDown: false
    onActiveFocusChanged: _keyDown = false

    activeFocusOnTab: interactive
    Keys.enabled: interactive
    Keys.onPressed: (event) => {
        switch (event.key) {
        case Qt.Key_Return:
        case Qt.Key_Enter:
            if (!event.isAutoRepeat)
                row.activated()
            break
        case Qt.Key_Space:
            if (!event.isAutoRepeat)
                row._keyDown = true
            break
        case Qt.Key_Up:
        case Qt.Key_Down:
        case Qt.Key_Home:
        case Qt.Key_End:
            row._go(event)
            break
        case Qt.Key_Menu: row.menuKey(); break
        default:
            if (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier)) {
                row.menuKey()
                break
            }
            event.accepted = false
            return
        }
        event.accepted = true
    }
    Keys.onReleased: (event) => {
        if (event.key !== Qt.Key_Space || event.isAutoRepeat || !row._keyDown) {
            event.accepted = false
            return
        }
        row._keyDown = false
        row.activated()
    }

    // The row before or after this one (Up, Down), or the first or the last (Home, End),
    // takes the focus.
    function _go(event) {
        // The row, or the item that holds it, is a list's delegate (not its header).
        for (let up = row; up; up = up.parent) {
            const view = up.ListView.view
            if (view) {
                const at = view.indexAt(up.x + 1, up.y + 1)
                if (at >= 0 && view.itemAtIndex(at) === up) {
                    ListKeys.step(view, at, event)
                    return
                }
                break
            }
        }
        // Rows laid out in a column, not a list.
        const step = event.key === Qt.Key_Up ? -1 : event.key === Qt.Key_Down ? 1
                   : event.key === Qt.Key_Home ? -Infinity : Infinity
        if (!row.parent)
            return
        const rows = []
        for (let i = 0; i < row.parent.children.length; ++i) {
            const child = row.parent.children[i]
            if (child._keyRow === true && child.visible && child.activeFocusOnTab)
                rows.push(child)
        }
        rows.sort(function (a, b) { return a.y - b.y })
        const at = rows.indexOf(row)
        const to = Math.max(0, Math.min(rows.length - 1, at + step))
        if (to !== at && to >= 0)
            rows[to].forceActiveFocus(Qt.TabFocusReason)
    }
}
