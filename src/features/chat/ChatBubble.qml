import QtQuick
import Sovra
import Sovra.Chat

// One message of a thread as a row of the list: the bubble on the right for the user's
// own message, on the left for the peer's, 48 px clear of the far side, and above it the
// day pill when the message opens a day (`showDay`). A text message keeps its time on the
// text's last line when it fits there, else on a line of its own at the end; a voice
// message is drawn by the voice bubble. A message that failed to send makes its whole row
// tappable: a tap, or Space, Return or Enter once Tab has brought the focus to it, asks to
// send it again (`retry`).
//
// The base (ChatBubbleFrame, on the core RowFrame) works out what the bubble shows, paints
// its shape and the time, places everything and takes a failed message's taps; the parts
// few bubbles show (the day pill, the voice bubble, the retry area with the row's ink and
// its accessible press) it makes only while it shows them. Only the text is made here.
ChatBubbleFrame {
    id: bubble
    objectName: "chatBubble"

    styles: ChatBubbleStyles
    texts: I18n.l
    text: bodyText

    Text {
        id: bodyText
        objectName: "bubbleText"
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        lineHeightMode: Text.FixedHeight
    }
}
