pragma Singleton
import QtQuick
import Sovra

// The typed styles of the chat bubbles, which their frame (ChatBubbleFrame) reads: the
// message's text is the title (its font and line height), the time under it takes the
// subtitle's font; their colours follow the bubble's side. The values are the thread's
// text styles (ChatStyles).
RowStyles {
    titleFont: ChatStyles.bodyFont
    titleLine: ChatStyles.bodyLine
    subtitleFont: ChatStyles.metaFont
}
