import QtQuick
import Sovra
import Sovra.Chat

// The messages of a thread, oldest first: each row a bubble, with the day pill above it
// when it opens a day. The rows (ChatRow) say whose message it is, whether a pill comes
// first and whether the bubble ends a run.
ListView {
    id: list
    objectName: "threadMessages"
    /// The token handed to the bubbles for voice downloads (text), or undefined.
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
    boundsBehavior: Flickable.StopAtBounds
    // Rows are made as they come into view: a thread opens at its end, and the rows a
    // cache buffer makes (at the list's start before it is put at its end, and above the
    // first screen) were paid for at every opening.
    cacheBuffer: 0
    header: Item { width: 1; height: 8 }
    footer: Item { width: 1; height: 8 }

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
