import QtQuick
import Sovra

// A count next to a folder, account or chat row. Nothing (and no space) at 0 or less,
// "999+" above 999. tone "text": the bare number in accent (active) or textMuted;
// "accent": a pill in accent with onAccent text; "neutral": neutralBadge/onNeutralBadge.
Item {
    id: badge
    property int count: 0
    property bool active: false
    /// BadgeTone: "neutral", "accent" or "text"
    property string tone: "neutral"

    readonly property string shownText: ViewLogic.badgeText(count)
    readonly property bool pill: tone !== "text"
    readonly property textStyle labelStyle: AppTypography.make(12.5, 600, null, 1.3,
        tone === "text" ? (active ? AppColors.accent : AppColors.textMuted)
        : tone === "accent" ? AppColors.onAccent : AppColors.onNeutralBadge)

    visible: count > 0
    implicitWidth: !visible ? 0 : pill ? Math.max(26, label.implicitWidth + 14) : label.implicitWidth
    implicitHeight: !visible ? 0 : pill ? label.implicitHeight + 4 : label.implicitHeight
    width: implicitWidth
    height: implicitHeight

    Rectangle {
        visible: badge.pill
        anchors.fill: parent
        radius: height / 2
        color: badge.tone === "accent" ? AppColors.accent : AppColors.neutralBadge
    }
    StyledText {
        id: label
        anchors.centerIn: parent
        textStyle: badge.labelStyle
        text: badge.shownText
        horizontalAlignment: Text.AlignHCenter
    }
}
