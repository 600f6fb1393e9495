import QtQuick
import Sovra
import Sovra.Scheduled

// The scheduled state of a draft as a small chip: "Not sent" on dangerSoft with an error
// icon for a failed send, else a clock on accentSoft with "Sending…", "Scheduled" or the
// send time. Radius 6, as wide as its content; icon 14, text meta at weight 600.
Rectangle {
    id: chip
    property scheduledMessage message
    /// Show the planned time even for a failed send.
    property bool timeOnly: false

    readonly property bool failed: Scheduling.chipFailed(message, timeOnly)
    readonly property color tone: failed ? AppColors.danger : AppColors.accent
    // Follows the interface language: I18n.l notifies with it.
    readonly property string text: Scheduling.chipText(message, timeOnly, I18n.l)

    implicitWidth: row.implicitWidth + 16
    implicitHeight: Math.max(22, label.implicitHeight + 6)
    width: implicitWidth
    height: implicitHeight
    radius: 6
    color: failed ? AppColors.dangerSoft : AppColors.accentSoft
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Row {
        id: row
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: chip.failed ? "error_outline_rounded" : "schedule_rounded"
            size: 14
            color: chip.tone
        }
        StyledText {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            textStyle: AppTypography.adjust(AppTypography.meta, { weight: 600, color: chip.tone })
            text: chip.text
        }
    }
}
