import QtQuick
import QtQuick.Window
import Sovra
import Sovra.Chat
import Sovra.Company

// One entry of a staff thread: a day's header, or a message on its sender's side (b's at the
// right in the colours of the user's own bubbles, a's at the left) under a line with the
// sender and the time. A voice message with its recording is a voice bubble, any other
// message its body as selectable text.
Item {
    id: entry

    /// The entry shown.
    property companyThreadRow row
    /// What the voice bubbles download their recordings with.
    property VoiceLoader loader

    readonly property bool isHeader: row.header
    // A message takes at most 72 % of the window's width, and never more than the row.
    readonly property real maxBubble: Math.min(width - 32, (Window.window ? Window.window.width : width) * 0.72)

    implicitHeight: isHeader ? header.implicitHeight + 16 : message.implicitHeight + 8

    StyledText {
        id: header
        objectName: "threadDayHeader"
        visible: entry.isHeader
        y: 8
        width: entry.width
        horizontalAlignment: Text.AlignHCenter
        textStyle: AppTypography.dayHeader
        text: entry.isHeader ? entry.row.text : ""
    }

    Column {
        id: message
        objectName: "threadMessage"
        visible: !entry.isHeader
        readonly property bool atRight: !entry.isHeader && entry.row.bSide
        x: atRight ? entry.width - 16 - width : 16
        width: Math.max(meta.implicitWidth, bubble.width)
        spacing: 4

        StyledText {
            id: meta
            objectName: "threadMeta"
            width: Math.min(implicitWidth, entry.maxBubble)
            anchors.right: message.atRight ? parent.right : undefined
            textStyle: AppTypography.adjust(AppTypography.meta, { weight: 500, size: 12 })
            text: entry.isHeader ? "" : entry.row.meta
            elide: Text.ElideRight
        }
        Rectangle {
            id: bubble
            objectName: "threadBubble"
            anchors.right: message.atRight ? parent.right : undefined
            radius: 12
            color: message.atRight ? AppColors.bubbleMine : AppColors.bubbleOther
            // A bubble of the background's own colour (the light palette's) shows by a hairline.
            border.width: Qt.colorEqual(color, AppColors.background) ? 1 : 0
            border.color: AppColors.border
            width: content.width + 24
            height: content.height + 16

            Loader {
                id: content
                x: 12
                y: 8
                sourceComponent: entry.isHeader ? null : entry.row.voice ? voiceComp : textComp
            }
        }
    }

    Component {
        id: textComp
        TextEdit {
            objectName: "threadText"
            // As wide as the text on one line, wrapped at the bubble's widest.
            width: Math.min(Math.ceil(natural.implicitWidth) + 1, entry.maxBubble - 24)
            readOnly: true
            selectByMouse: true
            textFormat: TextEdit.RichText
            wrapMode: TextEdit.Wrap
            font: AppTypography.adjust(AppTypography.body, { size: 15.5 }).font
            color: message.atRight ? AppColors.onBubbleMine : AppColors.text
            selectionColor: AppColors.withOpacity(AppColors.accent, 35)
            selectedTextColor: color
            text: entry.row.bodyHtml

            Text {
                id: natural
                visible: false
                textFormat: Text.PlainText
                font: parent.font
                text: entry.row.message.body
            }
        }
    }
    Component {
        id: voiceComp
        VoiceBubble {
            message: entry.row.message
            mine: entry.row.bSide
            loader: entry.loader
        }
    }
}
