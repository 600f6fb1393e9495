import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Chat

// Over the row of a message that failed to send: a tap, or Space or Enter once Tab has
// brought the focus here, asks its bubble to send it again.
T.AbstractButton {
    id: area
    objectName: "retryArea"
    /// The ChatBubbleFrame it belongs to, which places it.
    required property ChatBubbleFrame bubble

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: I18n.l.voiceNotSent + " " + I18n.l.commonTryAgain
    onClicked: bubble.retry()

    background: Ink {
        radius: 12
        hovered: area.hovered
        pressed: area.down
        focused: area.visualFocus
        // The bubble covers the area: the ring goes round it, just outside.
        anchors.margins: area.visualFocus ? -3 : 0
    }
    contentItem: Item {}
    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
