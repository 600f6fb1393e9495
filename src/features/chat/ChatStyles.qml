pragma Singleton
import QtQuick
import Sovra

// The text styles of the chat thread, made once for every bubble rather than once per
// bubble: the message text, the time under it and the day pill. The bubbles' fonts are laid
// out without OpenType shaping where the script needs none, as the mail rows' are: laying
// out texts is most of a thread's first screen, and most of that is shaping. Such texts
// lose only the font's kerning pairs and ligatures; scripts that need shaping keep it.
QtObject {
    readonly property textStyle bodyMine: AppTypography.adjust(AppTypography.body, { lineHeight: 1.3, color: AppColors.onBubbleMine })
    readonly property textStyle bodyOther: AppTypography.adjust(AppTypography.body, { lineHeight: 1.3, color: AppColors.text })
    readonly property font bodyFont: unshaped(bodyMine)
    readonly property int bodyLine: Math.round(bodyMine.lineHeight * bodyMine.size)

    readonly property textStyle meta: AppTypography.adjust(AppTypography.meta, { size: 11 })
    readonly property font metaFont: unshaped(meta)
    /// The time and marks of an own message: the own bubble's text colour at 65 %.
    readonly property color metaMine: Qt.rgba(AppColors.onBubbleMine.r, AppColors.onBubbleMine.g,
                                              AppColors.onBubbleMine.b, 0.65)
    readonly property color metaOther: AppColors.textMuted

    readonly property textStyle pill: AppTypography.adjust(AppTypography.meta, { size: 11.5 })

    function unshaped(style) {
        const f = style.font
        return Qt.font({ family: f.family, pointSize: f.pointSize, weight: f.weight,
                         letterSpacing: f.letterSpacing, preferShaping: false })
    }
}
