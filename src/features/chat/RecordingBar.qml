import QtQuick
import Sovra
import Sovra.Chat

// What takes the message field's place while a voice message is recorded: 44 px high,
// rounded. Locked: a delete button, the blinking dot, the elapsed time and the input level.
// Not locked: the dot, the time and the slide-to-cancel hint, which follows the finger to
// the left, fades and turns red near the cancel distance.
Rectangle {
    id: bar
    /// The recorder's state.
    property recordingState recording
    /// The clamped finger offset the thread holds.
    property point drag: Qt.point(0, 0)

    signal cancel()

    readonly property bool locked: recording.locked
    /// How far the finger is towards dropping the recording, 0..1.
    readonly property real slide: Math.max(0, Math.min(1, -drag.x / 110))

    implicitWidth: 280
    implicitHeight: 44
    radius: 24
    color: AppColors.surfaceSunken

    Row {
        id: lead
        x: bar.locked ? 4 : 16
        height: parent.height

        Item {
            visible: bar.locked
            width: visible ? 36 + 4 : 0
            height: parent.height
            SovraIconButton {
                objectName: "recordingCancel"
                width: 36
                height: 36
                anchors.verticalCenter: parent.verticalCenter
                iconName: "delete_outlined"
                iconSize: 20
                iconColor: AppColors.danger
                tooltip: I18n.l.voiceCancel
                onClicked: bar.cancel()
            }
        }
        BlinkDot {
            objectName: "recordingDot"
            anchors.verticalCenter: parent.verticalCenter
            color: AppColors.danger
        }
        Item { width: 8; height: 1 }
        StyledText {
            objectName: "recordingElapsed"
            anchors.verticalCenter: parent.verticalCenter
            textStyle: AppTypography.mono(15, AppColors.text)
            text: ChatFormat.duration(bar.recording.elapsedMs)
        }
        Item { width: 12; height: 1 }
    }

    // The rest of the width.
    Item {
        id: slot
        anchors.left: lead.right
        anchors.right: parent.right
        anchors.rightMargin: 16
        height: parent.height
        clip: true

        LevelBar {
            objectName: "recordingLevel"
            visible: bar.locked
            width: parent.width
            anchors.verticalCenter: parent.verticalCenter
            level: bar.recording.amplitude
            color: AppColors.accent
        }
        Row {
            id: slideHint
            objectName: "slideHint"
            visible: !bar.locked
            readonly property bool near: bar.slide > 0.8
            spacing: 4
            anchors.verticalCenter: parent.verticalCenter
            // Aligned to the end of the slot, then moved with the finger.
            x: slot.width - width + 0.6 * bar.drag.x
            opacity: 1 - 0.7 * bar.slide

            AppIcon {
                objectName: "slideChevron"
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron_left"
                size: 16
                color: slideHint.near ? AppColors.danger : AppColors.textMuted
            }
            StyledText {
                objectName: "slideText"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, slot.width - 20)
                textStyle: slideHint.near ? AppTypography.adjust(AppTypography.rowSubtitle, { color: AppColors.danger })
                                          : AppTypography.rowSubtitle
                text: I18n.l.voiceSlideToCancel
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
}
