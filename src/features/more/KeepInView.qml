import QtQuick

// Keeps the keyboard's focus in sight: when the focus moves onto an item inside `flickable`,
// the flickable scrolls the least that shows the item whole (with `margin` around it).
//
//   Flickable { id: scroller; ... }
//   KeepInView { flickable: scroller }
QtObject {
    id: keeper
    property Flickable flickable: null
    property real margin: 16

    function reveal(item) {
        const f = keeper.flickable
        if (!f || !item || item === f)
            return
        let inside = false
        for (let up = item.parent; up; up = up.parent) {
            if (up === f.contentItem) {
                inside = true
                break
            }
        }
        if (!inside)
            return
        const top = item.mapToItem(f.contentItem, 0, 0).y
        let y = f.contentY
        if (top - keeper.margin < y)
            y = top - keeper.margin
        else if (top + item.height + keeper.margin > y + f.height)
            y = top + item.height + keeper.margin - f.height
        f.contentY = Math.max(0, Math.min(y, f.contentHeight - f.height))
    }

    property Connections _follow: Connections {
        target: keeper.flickable ? keeper.flickable.Window.window : null
        function onActiveFocusItemChanged() { keeper.reveal(keeper.flickable.Window.activeFocusItem) }
    }
}
