pragma Singleton
import QtQuick
import Sovra

// The one source of text styles. A style is a textStyle value:
//   { size, weight, letterSpacing, lineHeight, color, family, font }
// where `size` is in logical pixels (already multiplied by the text scale in effect),
// `lineHeight` a multiple of the size (0: left to the font), `color` a palette colour
// (undefined: left to the view) and `font` a ready font value. Views apply a style with
// StyledText { textStyle: AppTypography.rowTitle } or take `font`/`color` from it, and
// adjust single properties with `AppTypography.adjust(style, { size: 13.5 })`.
QtObject {
    id: typo

    // Both read the text scale, the points per pixel and the family here, not in
    // TextStyles, so that every binding calling them follows a change of the text scale.
    function make(size, weight, letterSpacing, lineHeight, color, family) {
        return TextStyles.make(size, weight, letterSpacing, lineHeight, color,
                               family !== undefined ? family : ThemeEnv.uiFamily,
                               ThemeEnv.textScale, ThemeEnv.pointsPerPixel)
    }

    /// A copy of `style` with some of size (unscaled px), weight, letterSpacing,
    /// lineHeight, color replaced.
    function adjust(style, changes) {
        return TextStyles.adjust(style, changes, ThemeEnv.textScale, ThemeEnv.pointsPerPixel)
    }

    readonly property textStyle screenTitle: make(28, 700, -0.5, 1.16, AppColors.text)
    readonly property textStyle sectionTitle: make(20, 600, -0.3, 1.25, AppColors.text)
    readonly property textStyle navTitle: make(17, 600, -0.2, 1.25, AppColors.text)
    readonly property textStyle body: make(15.5, 400, null, 1.5, AppColors.text)
    readonly property textStyle bodyMuted: make(14.5, 400, null, 1.45, AppColors.textSecondary)
    readonly property textStyle rowTitle: make(15.5, 500, -0.1, 1.3, AppColors.text)
    readonly property textStyle rowSubtitle: make(13, 500, null, 1.35, AppColors.textMuted)
    readonly property textStyle meta: make(12.5, 600, null, 1.2, AppColors.textMuted)
    readonly property textStyle groupLabel: make(12, 600, 0.5, 1.3, AppColors.textMuted)
    readonly property textStyle dayHeader: make(15, 400, -0.2, 1.2, AppColors.textMuted)
    readonly property textStyle preview: make(12.5, 500, null, 1.35, AppColors.textMuted)
    readonly property textStyle listSnippet: make(14, 400, null, 1.3, AppColors.textSecondary)
    readonly property textStyle listTime: make(13, 400, null, 1.2, AppColors.textSecondary)
    /// The label of buttons and of CtaPill: no colour of its own.
    readonly property textStyle buttonLabel: make(15.5, 600, -0.1, 1.2, undefined)

    function menuRow(selected) {
        return make(15, selected ? 600 : 400, -0.2, 1.25, selected ? AppColors.accent : AppColors.text)
    }
    function sender(unread) {
        return make(15.5, unread ? 700 : 600, -0.15, 1.25, AppColors.text)
    }
    function listSender(unread) {
        return make(16, unread ? 700 : 500, -0.2, 1.2, AppColors.text)
    }
    function listSubject(unread) {
        return make(15, unread ? 700 : 500, -0.15, 1.25, AppColors.text)
    }
    /// DM Mono at weight 500 and letter spacing 0; `color` optional.
    function mono(size, color) {
        return make(size, 500, 0, 0, color, ThemeEnv.monoFamily)
    }

    // Text styles of the toolkit theme's controls.
    readonly property textStyle appBarTitle: adjust(navTitle, { size: 22, weight: 600 })
    readonly property textStyle listTileTitle: rowTitle
    readonly property textStyle listTileSubtitle: rowSubtitle
    readonly property textStyle chipLabel: make(13.5, 500, null, 0, AppColors.textSecondary)
    readonly property textStyle chipSelectedLabel: make(13.5, 600, null, 0, AppColors.accent)
    function bottomBarLabel(selected) {
        return make(11.5, selected ? 600 : 500, null, 1.2, selected ? AppColors.accent : AppColors.textMuted)
    }
    readonly property textStyle fieldInput: rowTitle
    readonly property textStyle fieldLabel: adjust(rowSubtitle, { color: AppColors.textSecondary })
    readonly property textStyle fieldFloatingLabel: make(13, 500, null, 0, AppColors.textSecondary)
    readonly property textStyle fieldHint: adjust(rowTitle, { color: AppColors.textMuted })
    readonly property textStyle fieldError: make(12.5, 400, null, 0, AppColors.danger)
    readonly property textStyle snackText: make(14, 500, null, 0, "#FFFFFF")
    readonly property textStyle dialogTitle: adjust(sectionTitle, { size: 17 })
    readonly property textStyle dialogContent: bodyMuted
    readonly property textStyle menuItem: rowTitle

    /// The text theme of the toolkit: which style each text role of its controls takes.
    // A table of text styles keyed by role, read by name: a JS object, of no one QML type.
    readonly property var textTheme: ({
        displaySmall: screenTitle,
        headlineSmall: adjust(screenTitle, { size: 24 }),
        titleLarge: sectionTitle,
        titleMedium: navTitle,
        titleSmall: make(14, 600, null, 0, AppColors.text),
        bodyLarge: body,
        bodyMedium: bodyMuted,
        bodySmall: rowSubtitle,
        labelLarge: adjust(buttonLabel, { color: AppColors.text }),
        labelMedium: meta,
        labelSmall: groupLabel
    })

    /// The text styles of the settings rows, of the group captions and of the settings page's
    /// account and storage texts, made once for every row rather than once per row, as typed
    /// values the rows' base (SettingsRowFrame) and those texts read.
    readonly property RowStyles rows: RowStyles {
        readonly property textStyle _title: typo.menuRow(false)
        readonly property textStyle _selectedTitle: typo.menuRow(true)
        titleFont: _title.font
        titleLine: Math.round(_title.lineHeight * _title.size)
        selectedTitleFont: _selectedTitle.font
        selectedTitleLine: Math.round(_selectedTitle.lineHeight * _selectedTitle.size)
        subtitleFont: typo.rowSubtitle.font
        subtitleLine: Math.round(typo.rowSubtitle.lineHeight * typo.rowSubtitle.size)
        readonly property font rowTitleFont: typo.rowTitle.font
        readonly property int rowTitleLine: Math.round(typo.rowTitle.lineHeight * typo.rowTitle.size)
        readonly property font groupFont: typo.groupLabel.font
        readonly property int groupLine: Math.round(typo.groupLabel.lineHeight * typo.groupLabel.size)
    }
}
