import QtQuick
import Sovra
import Sovra.Chat

// Under the row of a message that failed to send (beneath the bubble): the row's ink. The
// bubble's frame takes the pointer, Tab and Space, Return or Enter there, gives this ink its
// state and asks to send the message again; here the row tells assistive technology what
// its press does.
Item {
    id: area
    objectName: "retryArea"
    /// The ChatBubbleFrame it belongs to, which places it and hands it the row's state.
    required property ChatBubbleFrame bubble
    readonly property Item ink: inkItem

    Accessible.role: Accessible.Button
    Accessible.name: I18n.l.voiceNotSent + " " + I18n.l.commonTryAgain
    Accessible.focusable: true
    Accessible.focused: bubble.activeFocus
    Accessible.onPressAction: bubble.press()

    Ink {
        id: inkItem
        radius: 12
        // The bubble covers the area: the ring goes round it, just outside.
        anchors.margins: focused ? -3 : 0
    }
    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
