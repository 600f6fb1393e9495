import QtQuick
import QtQuick.Window

// The arrow keys of a list whose rows take the focus themselves: Up and Down move the focus
// to the row before or after the one that holds it (rows without a control, such as
// headings, are passed over), Home and End to the first and last row. A row's own control
// is the row when it takes the focus, else its first control. Enter and Space stay with the
// focused row, which opens itself. The list hands its keys here:
//     Keys.onPressed: (event) => rowKeys.handle(event)
QtObject {
    /// The ListView.
    required property ListView view

    function handle(event) {
        if (event.modifiers & ~Qt.KeypadModifier)
            return
        const at = focusedIndex()
        let to, step
        switch (event.key) {
        case Qt.Key_Up: to = at - 1; step = -1; break
        case Qt.Key_Down: to = at < 0 ? 0 : at + 1; step = 1; break
        case Qt.Key_Home: to = 0; step = 1; break
        case Qt.Key_End: to = view.count - 1; step = -1; break
        default: return
        }
        event.accepted = true
        for (let i = to; i >= 0 && i < view.count; i += step) {
            view.positionViewAtIndex(i, ListView.Contain)
            const target = controlOf(view.itemAtIndex(i))
            if (target) {
                // A move by the keyboard: the control shows its focus ring.
                target.forceActiveFocus(Qt.TabFocusReason)
                return
            }
        }
    }
    /// The index of the row holding the active focus, or -1.
    function focusedIndex() {
        let item = view.Window.activeFocusItem
        while (item && item.parent !== view.contentItem)
            item = item.parent
        return item ? view.indexAt(item.x + 1, item.y + 1) : -1
    }
    function controlOf(item) {
        if (!item || !item.visible || !item.enabled)
            return null
        if (item.activeFocusOnTab)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = controlOf(item.children[i])
            if (found)
                return found
        }
        return null
    }
}
