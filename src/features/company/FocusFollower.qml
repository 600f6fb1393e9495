import QtQuick

// Keeps the item that has the keyboard's focus in view inside `area` (a Flickable or a list):
// when the focus moves by Tab, the arrows or a popup closing onto a control that lies
// outside the shown part, the content scrolls just enough to show it, 8 px clear.
Item {
    id: follower
    property Flickable area
    visible: false

    Connections {
        target: follower.area && follower.area.visible ? follower.Window.window : null
        ignoreUnknownSignals: true
        function onActiveFocusItemChanged() { follower.reveal(follower.Window.window.activeFocusItem) }
    }

    /// Scrolls `item` into view when it lies in the flickable's content.
    function reveal(item) {
        const f = follower.area
        if (!f || !item)
            return
        let inside = false
        for (let up = item; up && !inside; up = up.parent)
            inside = up === f.contentItem
        if (!inside)
            return
        const top = item.mapToItem(f.contentItem, 0, 0).y
        const bottom = top + item.height
        let y = f.contentY
        if (top - 8 < y)
            y = top - 8
        else if (bottom + 8 > y + f.height)
            y = Math.min(top - 8, bottom + 8 - f.height)
        y = Math.max(f.originY, Math.min(y, f.originY + f.contentHeight - f.height))
        if (y !== f.contentY)
            f.contentY = y
    }
}
