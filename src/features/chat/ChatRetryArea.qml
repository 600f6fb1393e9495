import QtQuick
import Sovra
import Sovra.Chat

// Over the row of a message that failed to send: a tap asks its bubble to send it again.
MouseArea {
    objectName: "retryArea"
    /// The ChatBubbleFrame it belongs to, which places it.
    required property ChatBubbleFrame bubble

    hoverEnabled: true
    cursorShape: Qt.PointingHandCursor
    onClicked: bubble.retry()

    Ink {
        radius: 12
        hovered: parent.containsMouse
        pressed: parent.pressed
    }
}
