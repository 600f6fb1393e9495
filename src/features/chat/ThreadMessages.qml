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

    /// The end is kept in view: set by scrollToEnd, left when the user scrolls. Rows that
    /// arrive grow after they are placed (their bubble lays itself out, a day pill comes),
    /// so one jump would leave the new message below the visible end.
    property bool followEnd: false

    /// Jumps without animation to the end once the next frame is drawn, and keeps it there
    /// while the rows settle.
    function scrollToEnd() {
        followEnd = true
        Qt.callLater(list.positionViewAtEnd)
    }

    onMovementStarted: followEnd = false
    onContentHeightChanged: if (followEnd && !moving) Qt.callLater(list.positionViewAtEnd)
    onHeightChanged: if (followEnd && !moving) Qt.callLater(list.positionViewAtEnd)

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
        followEnd = false
        contentY = Math.max(originY, Math.min(originY + contentHeight - height, contentY + dy))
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
