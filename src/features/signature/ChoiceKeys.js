// The arrow keys, Home and End among a group of choices (the items beside `item` in its
// parent that take the focus by Tab): Left and Up go to the one before, Right and Down to the
// one after, Home and End to the first and the last; the focus moves, the choice stays.
.pragma library

function handle(item, event) {
    const all = item.parent ? item.parent.children : []
    const group = []
    for (let i = 0; i < all.length; ++i) {
        if (all[i].activeFocusOnTab && all[i].visible && all[i].enabled)
            group.push(all[i])
    }
    const at = group.indexOf(item)
    let to = -1
    switch (event.key) {
    case Qt.Key_Left:
    case Qt.Key_Up: to = at - 1; break
    case Qt.Key_Right:
    case Qt.Key_Down: to = at + 1; break
    case Qt.Key_Home: to = 0; break
    case Qt.Key_End: to = group.length - 1; break
    default: return
    }
    event.accepted = true
    if (at >= 0 && to >= 0 && to < group.length)
        group[to].forceActiveFocus(Qt.TabFocusReason)
}
