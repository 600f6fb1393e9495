import QtQuick
import Sovra
import Sovra.Todos

// The wide board table rows' text styles, made once for every row of a table (BoardTable)
// rather than once per row, as typed values the rows (TaskTableRow) read: the title 15.5 px
// medium at 1.3 lines (secondary once done), the marks' counts 12.5 px demibold, the
// status's name 12.5 px demibold, the due date 13.5 px medium (bold in the danger colour
// when overdue), the priority's label 13 px (demibold for a high or urgent one and for the
// dash of none) and the avatars' "+N"; each at the whole pixel size below its size, the
// others at 1.2 lines.
TaskTableRowTextStyles {
    readonly property real scale: ThemeEnv.textScale

    function sized(px, weight, spacing) {
        return Qt.font({ family: ThemeEnv.uiFamily, pixelSize: Math.max(1, Math.floor(px * scale)),
                         weight: weight, letterSpacing: spacing === undefined ? 0 : spacing })
    }
    function lineOf(px, factor) {
        return Math.round(factor * px * scale)
    }

    titleFont: sized(15.5, Font.Medium, -0.1)
    titleLine: lineOf(15.5, 1.3)
    titleColor: AppColors.text
    doneTitleColor: AppColors.textSecondary
    subtitleFont: sized(12.5, Font.DemiBold)
    subtitleLine: lineOf(12.5, 1.2)
    subtitleColor: AppColors.textMuted
    pillFont: sized(12.5, Font.DemiBold)
    pillLine: lineOf(12.5, 1.2)
    dateFont: sized(13.5, Font.Medium)
    overdueFont: sized(13.5, Font.Bold)
    dateLine: lineOf(13.5, 1.2)
    dateColor: AppColors.textSecondary
    overdueColor: AppColors.danger
    priorityFont: sized(13, Font.Medium)
    strongPriorityFont: sized(13, Font.DemiBold)
    priorityLine: lineOf(13, 1.2)
    priorityColor: AppColors.textSecondary
    bubbleFont: sized(0.36 * 28, Font.DemiBold)
    bubbleLine: lineOf(0.36 * 28, 1.2)
}
