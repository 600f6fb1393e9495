pragma Singleton
import QtQuick
import Sovra

// The text styles of the address book's rows, made once for every row rather than once per
// row, as typed values the rows' base (ContactRowFrame) reads.
QtObject {
    readonly property font titleFont: AppTypography.rowTitle.font
    readonly property color titleColor: AppTypography.rowTitle.color
    readonly property int titleLine: Math.round(AppTypography.rowTitle.lineHeight * AppTypography.rowTitle.size)
    readonly property font subtitleFont: AppTypography.rowSubtitle.font
    readonly property color subtitleColor: AppTypography.rowSubtitle.color
    readonly property int subtitleLine: Math.round(AppTypography.rowSubtitle.lineHeight * AppTypography.rowSubtitle.size)
}
