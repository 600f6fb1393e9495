import QtQuick
import Sovra
import Sovra.Chat

// A voice message inside its chat bubble: the round play button, the waveform, the length
// and the message's time and delivery state.
Row {
    id: bubble

    /// The voice ChatMessage.
    property var message
    /// The user's own message.
    property bool mine: false
    /// The token of the default download (text), or undefined.
    property var token
    /// A VoiceLoader that downloads the recording instead of the default download, or
    /// undefined.
    property var loader

    spacing: 10

    Rectangle {
        width: 38
        height: 38
        radius: 19
        color: bubble.mine ? Qt.rgba(AppColors.onBubbleMine.r, AppColors.onBubbleMine.g, AppColors.onBubbleMine.b, 0.15)
                           : AppColors.accentSoft
        AppIcon {
            anchors.centerIn: parent
            name: "play_arrow"
            size: 20
            color: bubble.mine ? AppColors.onBubbleMine : AppColors.accent
        }
    }

    Column {
        width: 132
        spacing: 4
        Waveform {
            width: 132
            height: 22
            seed: bubble.message ? bubble.message.id : 0
            active: bubble.mine ? AppColors.onBubbleMine : AppColors.text
            idle: bubble.mine ? Qt.rgba(AppColors.onBubbleMine.r, AppColors.onBubbleMine.g, AppColors.onBubbleMine.b, 0.45)
                              : AppColors.textMuted
        }
    }
}
