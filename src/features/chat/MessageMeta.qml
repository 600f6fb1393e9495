import QtQuick
import Sovra
import Sovra.Chat

// The time of a message and, for the user's own, its delivery mark: a clock while it is
// sent, one tick once stored, a double tick in the read colour once read, a red error
// outline when sending failed. Also used inside the voice bubble. It is as large as what
// it shows, with 3 px above, and places its two parts itself (every bubble has one).
Item {
    id: meta
    /// A ChatMessage.
    property var message
    /// The user's own message: the mark shows and the colour is the own bubble's.
    property bool mine: false

    readonly property int delivery: message !== undefined ? ChatViews.delivery(message) : ChatViews.Sent
    readonly property color tone: mine ? ChatStyles.metaMine : ChatStyles.metaOther

    implicitWidth: mine ? time.implicitWidth + 3 + mark.width : time.implicitWidth
    implicitHeight: 3 + (mine ? Math.max(time.implicitHeight, mark.height) : time.implicitHeight)

    Text {
        id: time
        objectName: "metaTime"
        y: meta.mine ? 3 + (meta.implicitHeight - 3 - implicitHeight) / 2 : 3
        textFormat: Text.PlainText
        font: ChatStyles.metaFont
        color: meta.tone
        text: meta.message !== undefined ? ChatViews.timeText(meta.message, I18n.l) : ""
    }
    AppIcon {
        id: mark
        objectName: "metaMark"
        visible: meta.mine
        x: time.implicitWidth + 3
        y: 3 + (meta.implicitHeight - 3 - height) / 2
        name: meta.delivery === ChatViews.Sending ? "schedule_outlined"
            : meta.delivery === ChatViews.Read ? "done_all"
            : meta.delivery === ChatViews.Failed ? "error_outline" : "done"
        size: meta.delivery === ChatViews.Sending ? 13 : 14
        color: meta.delivery === ChatViews.Read ? AppColors.readTick
            : meta.delivery === ChatViews.Failed ? AppColors.danger : meta.tone
    }
}
