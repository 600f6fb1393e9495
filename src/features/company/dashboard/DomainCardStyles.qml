pragma Singleton
import QtQuick
import Sovra
import Sovra.Company

// The domain cards' text styles, made once for every card rather than once per card, as
// typed values the cards' face (DomainCardFace) reads: the name 16 px bold at 1.3 lines, the
// days left 13 px demibold, the plan and the bars' texts 13 px medium at 1.35 lines, each
// unshaped where the script needs no shaping, as the other list rows.
DomainCardTextStyles {
    readonly property real scale: ThemeEnv.textScale

    titleFont: Qt.font({ family: ThemeEnv.uiFamily, pixelSize: Math.max(1, Math.round(16 * scale)),
                         weight: Font.Bold, letterSpacing: -0.1, preferShaping: false })
    titleLine: Math.round(16 * scale * 1.3)
    daysFont: Qt.font({ family: ThemeEnv.uiFamily, pixelSize: Math.max(1, Math.round(13 * scale)),
                        weight: Font.DemiBold, preferShaping: false })
    subtitleFont: Qt.font({ family: ThemeEnv.uiFamily, pixelSize: Math.max(1, Math.round(13 * scale)),
                            weight: Font.Medium, preferShaping: false })
    subtitleLine: Math.round(13 * scale * 1.35)
}
