import QtQuick
import Sovra
import Sovra.Todos

// The kanban cards' text styles, made once for every card of a kanban (BoardKanban) rather
// than once per card, as typed values the cards (KanbanCard) read: the title 14 px medium at
// 1.3 lines (secondary once done), the group's name 11.5 px demibold, the marks' texts
// 12.5 px demibold (bold in the danger colour for an overdue date), the muted ones in the
// muted colour; each unshaped where the script needs no shaping, as the other list rows.
KanbanCardTextStyles {
    readonly property real scale: ThemeEnv.textScale

    function sized(px, weight) {
        return Qt.font({ family: ThemeEnv.uiFamily, pixelSize: Math.max(1, Math.round(px * scale)),
                         weight: weight, preferShaping: false })
    }

    titleFont: sized(14, Font.Medium)
    titleColor: AppColors.text
    doneTitleColor: AppColors.textSecondary
    titleLine: Math.ceil(14 * scale * 1.3)
    subtitleFont: sized(11.5, Font.DemiBold)
    subtitleColor: AppColors.textMuted
    metaFont: sized(12.5, Font.DemiBold)
    overdueFont: sized(12.5, Font.Bold)
    metaColor: AppColors.textMuted
    overdueColor: AppColors.danger
}
