import QtQuick
import QtQuick.Window
import Sovra
import Sovra.Chat

// The messages of a thread, oldest first: each row a bubble, with the day pill above it
// when it opens a day. The rows (ChatRow) say whose message it is, whether a pill comes
// first and whether the bubble ends a run.
//
// By keyboard the thread's screen hands the list the arrow keys, Page Up, Page Down, Home
// and End (`scrollKey`) from a stop of the Tab order before the list; the controls inside
// (a voice message's play button, a failed message's retry) come after it, and the one that
// takes the focus is scrolled into view.
ListView {
    id: list
    objectName: "threadMessages"
    /// The token handed to the bubbles for voice downloads (text), or undefined.
    // Text, or undefined without one: the bubbles tell the two apart.
    property var token
    /// A tap on a failed message: its id.
    signal retryRequested(var id)

    /// The end is kept in view: a thread opens at its end, a scroll to the end puts it there,
    /// the user's own move away leaves it and a move back to the end takes it again. Rows
    /// grow after they are placed (a bubble lays itself out, a day pill comes) and rows that
    /// come later are made only as they come into view, so whether the list was at its end
    /// is never read from the list after its rows changed: it is this flag, which only the
    /// user's moves and the list as it was before a change set.
    property bool followEnd: true

    /// Jumps without animation to the end, and keeps it there while the rows settle.
    function scrollToEnd() {
        followEnd = true
        Qt.callLater(list.keepEnd)
    }
    /// New rows came: they come into view when the end was in view before they came.
    function rowsArrived() {
        if (followEnd)
            Qt.callLater(list.keepEnd)
    }
    function keepEnd() {
        if (followEnd && !draggingVertically && !flickingVertically)
            positionViewAtEnd()
    }
    /// The last pixel row of the content is in view (a part of a pixel off counts as in).
    function endInView() {
        return contentY + height >= originY + contentHeight - 1
    }

    // What the user does. A move the list makes itself (its return within bounds when the
    // rows below shrink, a replaced row's turn) is not the user's and leaves the flag alone:
    // it starts outside the bounds, and neither a drag nor a flick drives it. A move judged
    // the user's is judged again where it ends.
    onMovementStarted: {
        if (draggingVertically || flickingVertically
                || (contentY >= originY - 1 && contentY <= originY + Math.max(0, contentHeight - height) + 1))
            followEnd = false
    }
    onMovementEnded: if (!followEnd) followEnd = endInView()
    onContentHeightChanged: if (followEnd) Qt.callLater(list.keepEnd)
    onHeightChanged: if (followEnd) Qt.callLater(list.keepEnd)
    // The list as it was drawn before the rows change: a list at its end, left there by the
    // user's own scroll, keeps it.
    Connections {
        target: list.model
        function onRowsAboutToBeInserted() { list.noteEnd() }
        function onRowsAboutToBeRemoved() { list.noteEnd() }
        function onModelAboutToBeReset() { list.noteEnd() }
    }
    function noteEnd() {
        if (!followEnd && !moving && endInView())
            followEnd = true
    }

    clip: true
    keyNavigationEnabled: false
    boundsBehavior: Flickable.StopAtBounds
    // Rows are made as they come into view: a thread opens at its end, and the rows a
    // cache buffer makes (at the list's start before it is put at its end, and above the
    // first screen) were paid for at every opening.
    cacheBuffer: 0
    header: Item { width: 1; height: 8 }
    footer: Item { width: 1; height: 8 }

    function scrollBy(dy) {
        contentY = Math.max(originY, Math.min(originY + contentHeight - height, contentY + dy))
        followEnd = endInView()
    }
    /// Scrolls by the key of `event` and accepts it, when it is a key that scrolls.
    function scrollKey(event) {
        if (event.modifiers & ~Qt.KeypadModifier)
            return
        switch (event.key) {
        case Qt.Key_Up: scrollBy(-48); break
        case Qt.Key_Down: scrollBy(48); break
        case Qt.Key_PageUp: scrollBy(-0.9 * height); break
        case Qt.Key_PageDown: scrollBy(0.9 * height); break
        case Qt.Key_Home: followEnd = false; positionViewAtBeginning(); break
        case Qt.Key_End: scrollToEnd(); break
        default: return
        }
        event.accepted = true
    }
    Keys.onPressed: (event) => scrollKey(event)
    /// Scrolls a control inside the list that took the focus into view.
    function reveal(item) {
        if (!item || item === list)
            return
        let up = item.parent
        while (up && up !== list.contentItem)
            up = up.parent
        if (!up)
            return
        const r = item.mapToItem(list.contentItem, 0, 0, item.width, item.height)
        if (r.y < list.contentY)
            scrollBy(r.y - 8 - list.contentY)
        else if (r.y + r.height > list.contentY + list.height)
            scrollBy(r.y + r.height + 8 - list.contentY - list.height)
    }
    Connections {
        target: list ? list.Window.window : null
        function onActiveFocusItemChanged() { if (list) list.reveal(list.Window.activeFocusItem) }
    }
    delegate: ChatBubble {
        id: row
        required message
        required mine
        required showDay
        required tail

        x: 12
        width: list.width - 24
        token: list.token
        onRetry: list.retryRequested(row.message.id)
    }
}
