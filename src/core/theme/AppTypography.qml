pragma Singleton
import QtQuick
import Sovra

// The one source of text styles. A style is a plain value:
//   { size, weight, letterSpacing, lineHeight, color, family, font }
// where `size` is in logical pixels (already multiplied by the text scale in effect),
// `lineHeight` a multiple of the size (0: left to the font), `color` a palette colour
// (undefined: left to the view) and `font` a ready font value. Views apply a style with
// StyledText { textStyle: AppTypography.rowTitle } or take `font`/`color` from it, and
// adjust single properties with `AppTypography.adjust(style, { size: 13.5 })`.
QtObject {
    id: typo

    function make(size, weight, letterSpacing, lineHeight, color, family) {
        var fam = family !== undefined ? family : ThemeEnv.uiFamily
        var px = size * ThemeEnv.textScale
        var f = {
            family: fam,
            pointSize: px * ThemeEnv.pointsPerPixel,
            weight: weight
        }
        if (letterSpacing !== null && letterSpacing !== undefined)
            f.letterSpacing = letterSpacing
        return {
            size: px,
            weight: weight,
            letterSpacing: letterSpacing,
            lineHeight: lineHeight,
            color: color,
            family: fam,
            font: Qt.font(f)
        }
    }

    /// A copy of `style` with some of size (unscaled px), weight, letterSpacing,
    /// lineHeight, color replaced.
    function adjust(style, changes) {
        var size = changes.size !== undefined ? changes.size : style.size / ThemeEnv.textScale
        return make(size,
                    changes.weight !== undefined ? changes.weight : style.weight,
                    changes.letterSpacing !== undefined ? changes.letterSpacing : style.letterSpacing,
                    changes.lineHeight !== undefined ? changes.lineHeight : style.lineHeight,
                    changes.color !== undefined ? changes.color : style.color,
                    style.family)
    }

    // A text style is a JS object (size, weight, letterSpacing, lineHeight, color, family, font): no QML type holds one.
    readonly property var screenTitle: make(28, 700, -0.5, 1.16, AppColors.text)
    readonly property var sectionTitle: make(20, 600, -0.3, 1.25, AppColors.text)
    readonly property var navTitle: make(17, 600, -0.2, 1.25, AppColors.text)
    readonly property var body: make(15.5, 400, null, 1.5, AppColors.text)
    readonly property var bodyMuted: make(14.5, 400, null, 1.45, AppColors.textSecondary)
    readonly property var rowTitle: make(15.5, 500, -0.1, 1.3, AppColors.text)
    readonly property var rowSubtitle: make(13, 500, null, 1.35, AppColors.textMuted)
    readonly property var meta: make(12.5, 600, null, 1.2, AppColors.textMuted)
    readonly property var groupLabel: make(12, 600, 0.5, 1.3, AppColors.textMuted)
    readonly property var dayHeader: make(15, 400, -0.2, 1.2, AppColors.textMuted)
    readonly property var preview: make(12.5, 500, null, 1.35, AppColors.textMuted)
    readonly property var listSnippet: make(14, 400, null, 1.3, AppColors.textSecondary)
    readonly property var listTime: make(13, 400, null, 1.2, AppColors.textSecondary)
    /// The label of buttons and of CtaPill: no colour of its own.
    readonly property var buttonLabel: make(15.5, 600, -0.1, 1.2, undefined)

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

    // Text styles of the toolkit theme's controls; each a JS object as above, of no QML type.
    readonly property var appBarTitle: adjust(navTitle, { size: 22, weight: 600 })
    readonly property var listTileTitle: rowTitle
    readonly property var listTileSubtitle: rowSubtitle
    readonly property var chipLabel: make(13.5, 500, null, 0, AppColors.textSecondary)
    readonly property var chipSelectedLabel: make(13.5, 600, null, 0, AppColors.accent)
    function bottomBarLabel(selected) {
        return make(11.5, selected ? 600 : 500, null, 1.2, selected ? AppColors.accent : AppColors.textMuted)
    }
    // Text styles as JS objects, as above: no QML type holds one.
    readonly property var fieldInput: rowTitle
    readonly property var fieldLabel: adjust(rowSubtitle, { color: AppColors.textSecondary })
    readonly property var fieldFloatingLabel: make(13, 500, null, 0, AppColors.textSecondary)
    readonly property var fieldHint: adjust(rowTitle, { color: AppColors.textMuted })
    readonly property var fieldError: make(12.5, 400, null, 0, AppColors.danger)
    readonly property var snackText: make(14, 500, null, 0, "#FFFFFF")
    readonly property var dialogTitle: adjust(sectionTitle, { size: 17 })
    readonly property var dialogContent: bodyMuted
    readonly property var menuItem: rowTitle

    /// The text theme of the toolkit: which style each text role of its controls takes.
    // A JS object table of text styles keyed by role: no QML type holds it.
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
        // The typography's style records are JavaScript objects (make()), without a type.
        readonly property var _title: typo.menuRow(false)
        // As above: a style record of make().
        readonly property var _selectedTitle: typo.menuRow(true)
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
