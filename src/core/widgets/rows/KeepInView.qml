import QtQuick

// Keeps the keyboard's focus in sight: when the focus moves (by Tab, the arrows, a popup
// closing onto a control) onto an item inside `flickable` that lies outside the shown part,
// the flickable scrolls the least that shows the item whole, with `margin` around it.
//
//   Flickable { id: scroller; ... }
//   KeepInView { flickable: scroller }
//
// A view whose layouts scroll in different flickables names itself as `within` instead: the
// nearest flickable around the focused item inside it scrolls.
QtObject {
    id: keeper
    property Flickable flickable: null
    property Item within: null
    property real margin: 16

    /// Scrolls `item` into view when it lies in the flickable's content.
    function reveal(item) {
        if (!item)
            return
        let f = keeper.flickable
        let inside = false
        if (f) {
            for (let up = item.parent; up && !inside; up = up.parent)
                inside = up === f.contentItem
        } else if (keeper.within) {
            for (let up = item.parent; up && !inside; up = up.parent) {
                if (!f && up.contentItem !== undefined && up.flickableDirection !== undefined)
                    f = up
                inside = up === keeper.within
            }
        }
        if (!f || !inside || item === f)
            return
        const top = item.mapToItem(f.contentItem, 0, 0).y
        const bottom = top + item.height
        let y = f.contentY
        if (top - keeper.margin < y)
            y = top - keeper.margin
        else if (bottom + keeper.margin > y + f.height)
            y = Math.min(top - keeper.margin, bottom + keeper.margin - f.height)
        y = Math.max(f.originY, Math.min(y, f.originY + f.contentHeight - f.height))
        if (y !== f.contentY)
            f.contentY = y
    }

    readonly property Item _watched: keeper.flickable ? keeper.flickable : keeper.within
    property Connections _follow: Connections {
        target: keeper._watched && keeper._watched.visible ? keeper._watched.Window.window : null
        function onActiveFocusItemChanged() { keeper.reveal(keeper._watched.Window.activeFocusItem) }
    }
}
