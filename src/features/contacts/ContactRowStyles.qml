pragma Singleton
import QtQuick
import Sovra

// The text styles of the address book's rows, made once for every row rather than once per
// row, as typed values the rows' base (ContactRowFrame) reads.
RowStyles {
    titleFont: AppTypography.rowTitle.font
    titleColor: AppTypography.rowTitle.color
    titleLine: Math.round(AppTypography.rowTitle.lineHeight * AppTypography.rowTitle.size)
    subtitleFont: AppTypography.rowSubtitle.font
    subtitleColor: AppTypography.rowSubtitle.color
    subtitleLine: Math.round(AppTypography.rowSubtitle.lineHeight * AppTypography.rowSubtitle.size)
}
