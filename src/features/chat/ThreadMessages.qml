import QtQuick
import Sovra
import Sovra.Chat

// The messages of a thread, oldest first: each row a day pill when it opens a day, and
// its bubble. The rows (ChatRow) say whose message it is, whether a pill comes first and
// whether the bubble ends a run.
ListView {
    id: list
    objectName: "threadMessages"
    /// The token handed to the bubbles for voice downloads (text), or undefined.
    property var token
    /// A tap on a failed message: its id.
    signal retryRequested(var id)

    /// Jumps without animation to the end once the next frame is drawn.
    function scrollToEnd() {
        Qt.callLater(list.positionViewAtEnd)
    }

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    header: Item { width: 1; height: 8 }
    footer: Item { width: 1; height: 8 }

    delegate: Item {
        id: row
        required property var message
        required property bool mine
        required property bool showDay
        required property bool tail

        x: 12
        width: ListView.view.width - 24
        height: bubble.y + bubble.height

        Loader {
            id: pill
            // A Loader that was once active keeps its item's height: count it only while on.
            width: parent.width
            height: active && item ? item.implicitHeight : 0
            active: row.showDay
            visible: active
            sourceComponent: DayPill {
                time: row.message.createdAt
            }
        }
        ChatBubble {
            id: bubble
            y: pill.height
            width: parent.width
            height: implicitHeight
            message: row.message
            mine: row.mine
            tail: row.tail
            token: list.token
            onRetry: list.retryRequested(row.message.id)
        }
    }
}
