pragma Singleton
import QtQuick
import Sovra

// The text styles of the settings rows, of the group captions and of the page's account and
// storage texts, made once for every row rather than once per row, as typed values the
// rows' base (SettingsRowFrame) and those texts read.
QtObject {
    readonly property var _title: AppTypography.menuRow(false)
    readonly property var _selectedTitle: AppTypography.menuRow(true)
    readonly property font titleFont: _title.font
    readonly property int titleLine: Math.round(_title.lineHeight * _title.size)
    readonly property font selectedTitleFont: _selectedTitle.font
    readonly property int selectedTitleLine: Math.round(_selectedTitle.lineHeight * _selectedTitle.size)
    readonly property font subtitleFont: AppTypography.rowSubtitle.font
    readonly property int subtitleLine: Math.round(AppTypography.rowSubtitle.lineHeight * AppTypography.rowSubtitle.size)
    readonly property font rowTitleFont: AppTypography.rowTitle.font
    readonly property int rowTitleLine: Math.round(AppTypography.rowTitle.lineHeight * AppTypography.rowTitle.size)
    readonly property font groupFont: AppTypography.groupLabel.font
    readonly property int groupLine: Math.round(AppTypography.groupLabel.lineHeight * AppTypography.groupLabel.size)
}
