import QtQuick
import Sovra

// An inline message box: full width, 12 inside, radius 8, 1 px border; an icon at 18,
// 12 of space and the message (rowSubtitle at 13.5 px, plain text, wrapping). An alert
// for assistive technology: its name follows the message, so a change is announced.
// tone (BannerTone): "danger", "warning" or "info".
Rectangle {
    id: banner
    property string message: ""
    property string tone: "danger"

    readonly property color toneFill: tone === "danger" ? AppColors.dangerSoft : AppColors.surfaceSunken
    readonly property color toneBorder: tone === "danger" ? AppColors.withOpacity(AppColors.danger, 35) : AppColors.border
    readonly property string toneIcon: tone === "danger" ? "error_outline" : tone === "warning" ? "warning_amber_rounded" : "info_outline"
    readonly property color toneIconColor: tone === "danger" ? AppColors.danger : tone === "warning" ? AppColors.warning : AppColors.textSecondary
    readonly property color toneText: tone === "danger" ? AppColors.danger : AppColors.textSecondary

    width: parent ? parent.width : implicitWidth
    implicitWidth: 360
    implicitHeight: Math.max(icon.height, messageText.implicitHeight) + 24
    radius: 8
    color: toneFill
    border.width: 1
    border.color: toneBorder

    Accessible.role: Accessible.AlertMessage
    Accessible.name: message
    Accessible.description: message

    AppIcon {
        id: icon
        x: 12
        y: 12
        name: banner.toneIcon
        size: 18
        color: banner.toneIconColor
    }
    StyledText {
        id: messageText
        x: 12 + 18 + 12
        y: 12
        width: banner.width - x - 12
        textStyle: AppTypography.adjust(AppTypography.rowSubtitle, { size: 13.5 })
        color: banner.toneText
        text: banner.message
        wrapMode: Text.Wrap
    }
}
