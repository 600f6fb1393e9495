import QtQuick
import Sovra
import Sovra.Chat

// The time of a message and, for the user's own, its delivery mark: a clock while it is
// sent, one tick once stored, a double tick in the read colour once read, a red error
// outline when sending failed. Also used inside the voice bubble.
Row {
    id: meta
    /// A ChatMessage.
    property var message
    /// The user's own message: the mark shows and the colour is the own bubble's.
    property bool mine: false

    readonly property int delivery: ChatViews.delivery(message)
    readonly property color tone: mine ? ChatStyles.metaMine : ChatStyles.metaOther

    topPadding: 3
    spacing: 3

    Text {
        objectName: "metaTime"
        anchors.verticalCenter: mark.visible ? mark.verticalCenter : undefined
        textFormat: Text.PlainText
        font: ChatStyles.metaFont
        color: meta.tone
        text: ChatViews.timeText(meta.message, I18n.l)
    }
    AppIcon {
        id: mark
        objectName: "metaMark"
        visible: meta.mine
        name: meta.delivery === ChatViews.Sending ? "schedule_outlined"
            : meta.delivery === ChatViews.Read ? "done_all"
            : meta.delivery === ChatViews.Failed ? "error_outline" : "done"
        size: meta.delivery === ChatViews.Sending ? 13 : 14
        color: meta.delivery === ChatViews.Read ? AppColors.readTick
            : meta.delivery === ChatViews.Failed ? AppColors.danger : meta.tone
    }
}
