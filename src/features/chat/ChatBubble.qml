import QtQuick
import Sovra
import Sovra.Chat

// One message of a thread as a row of the list: the bubble on the right for the user's
// own message, on the left for the peer's, 48 px clear of the far side. A text message
// keeps its time on the text's last line when it fits there, else on a line of its own at
// the end; a voice message is drawn by the voice bubble. A message that failed to send
// makes its whole row tappable: a tap asks to send it again.
Item {
    id: bubble
    objectName: "chatBubble"
    /// A ChatMessage.
    property var message
    property bool mine: false
    /// The bubble ends a run of one side's messages: it gets the tail and 6 px below.
    property bool tail: false
    /// The token handed to the voice download (text, or undefined for the session's).
    property var token
    /// Asked by a tap on a failed message's row; never for any other message.
    signal retry()

    readonly property bool failed: message !== undefined && ChatViews.failed(message)
    readonly property bool voice: message !== undefined && message.isVoice
    readonly property real farMargin: 48
    readonly property real padLeft: (voice ? 6 : 12) + (mine ? 0 : 7)
    readonly property real padRight: 12 + (mine ? 7 : 0)
    readonly property real padTop: voice ? 6 : 7
    readonly property real padBottom: 6
    /// The widest the content may be.
    readonly property real maxContent: Math.max(0, width - farMargin - padLeft - padRight)

    implicitWidth: 360
    implicitHeight: painter.height + (tail ? 6 : 2)

    // The time follows the text on its line when both fit, else it goes below, at the end.
    readonly property bool sameLine: !voice && text.lineCount === 1
        && text.implicitWidth + 8 + meta.implicitWidth <= maxContent
    readonly property real contentWidth: voice ? (voiceLoader.item ? voiceLoader.item.implicitWidth : 0)
        : sameLine ? text.implicitWidth + 8 + meta.implicitWidth : Math.max(text.width, meta.implicitWidth)
    readonly property real contentHeight: voice ? (voiceLoader.item ? voiceLoader.item.implicitHeight : 0)
        : sameLine ? Math.max(text.height, meta.implicitHeight) : text.height + meta.implicitHeight

    BubblePainter {
        id: painter
        objectName: "bubblePainter"
        x: bubble.mine ? bubble.width - width : 0
        width: bubble.contentWidth + bubble.padLeft + bubble.padRight
        height: bubble.contentHeight + bubble.padTop + bubble.padBottom
        color: bubble.mine ? AppColors.bubbleMine : AppColors.bubbleOther
        // The light palette's peer bubble is the background's white: a hairline shows it.
        outline: Qt.colorEqual(color, AppColors.background) ? AppColors.border : "transparent"
        mine: bubble.mine
        tail: bubble.tail

        // A text message: the text and, after it or under it, the time. Made for every
        // bubble (most are text), empty and hidden in a voice message's.
        Text {
            id: text
            objectName: "bubbleText"
            visible: !bubble.voice
            x: bubble.padLeft
            y: bubble.padTop + (bubble.sameLine ? bubble.contentHeight - height : 0)
            width: Math.min(implicitWidth, bubble.maxContent)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: ChatStyles.bodyFont
            lineHeightMode: Text.FixedHeight
            lineHeight: ChatStyles.bodyLine
            color: bubble.mine ? AppColors.onBubbleMine : AppColors.text
            text: bubble.message !== undefined && !bubble.voice ? bubble.message.body : ""
        }
        MessageMeta {
            id: meta
            visible: !bubble.voice
            x: bubble.padLeft + bubble.contentWidth - implicitWidth
            y: bubble.padTop + bubble.contentHeight - implicitHeight
            message: bubble.voice ? undefined : bubble.message
            mine: bubble.mine
        }
        Loader {
            id: voiceLoader
            x: bubble.padLeft
            y: bubble.padTop
            active: bubble.voice
            sourceComponent: VoiceBubble {
                message: bubble.message
                mine: bubble.mine
                token: bubble.token
            }
        }
    }

    Loader {
        objectName: "retryArea"
        active: bubble.failed
        anchors.fill: parent
        sourceComponent: MouseArea {
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: bubble.retry()
            Ink {
                radius: 12
                hovered: parent.containsMouse
                pressed: parent.pressed
            }
        }
    }
}
