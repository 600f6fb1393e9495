import QtQuick
import Sovra
import Sovra.Chat

// A voice message inside its chat bubble: the round play button (a spinner while its
// recording downloads), the waveform, the length and the message's time and delivery state.
// A tap on the button, or Space or Enter once Tab has brought the focus to it, opens the
// recording in the system's application for it.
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

    readonly property color foreground: mine ? AppColors.onBubbleMine : AppColors.text
    readonly property color secondary: mine ? Qt.rgba(AppColors.onBubbleMine.r, AppColors.onBubbleMine.g,
                                                       AppColors.onBubbleMine.b, 0.45)
                                            : AppColors.textMuted
    readonly property color accent: mine ? foreground : AppColors.accent

    spacing: 10

    VoiceBubbleModel {
        id: playback
        message: bubble.message
        token: bubble.token
        loader: bubble.loader
    }

    Rectangle {
        id: button
        objectName: "voicePlayButton"
        width: 38
        height: 38
        radius: 19
        color: bubble.mine ? Qt.rgba(AppColors.onBubbleMine.r, AppColors.onBubbleMine.g, AppColors.onBubbleMine.b, 0.15)
                           : AppColors.accentSoft
        Accessible.role: Accessible.Button
        Accessible.name: playback.lengthText
        Accessible.onPressAction: playback.toggle()
        // Only Tab gives it the focus (a tap does not), so its focus is the keyboard's.
        activeFocusOnTab: true
        Keys.onPressed: (event) => {
            if (event.key !== Qt.Key_Space && event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
                return
            event.accepted = true
            if (!event.isAutoRepeat)
                playback.toggle()
        }
        Rectangle {
            objectName: "voiceFocusRing"
            visible: button.activeFocus
            anchors.fill: parent
            anchors.margins: -3
            radius: width / 2
            color: "transparent"
            border.width: Theme.focusRingWidth
            border.color: Theme.focusRing
        }

        SovraSpinner {
            objectName: "voiceSpinner"
            anchors.centerIn: parent
            width: 18
            height: 18
            strokeWidth: 2
            color: bubble.accent
            visible: playback.loading
        }
        AppIcon {
            objectName: "voicePlayIcon"
            anchors.centerIn: parent
            visible: !playback.loading
            name: playback.playing ? "pause" : "play_arrow"
            size: 20
            color: bubble.accent
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: playback.toggle()
        }
    }

    Column {
        width: 132
        spacing: 4
        anchors.verticalCenter: parent.verticalCenter

        Waveform {
            objectName: "voiceWaveform"
            width: 132
            height: 22
            seed: playback.message.id
            progress: playback.progress
            active: bubble.foreground
            idle: bubble.secondary
        }
        Item {
            width: 132
            height: Math.max(length.implicitHeight, meta.implicitHeight)
            StyledText {
                id: length
                objectName: "voiceLength"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                textStyle: AppTypography.make(11.5, 400, null, 0, undefined)
                text: playback.lengthText
                color: bubble.secondary
            }
            MessageMeta {
                id: meta
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                message: bubble.message
                mine: bubble.mine
            }
        }
    }
}
