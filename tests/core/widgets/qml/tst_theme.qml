import QtQuick
import QtTest
import Sovra

Item {
    id: root
    width: 200
    height: 200

    Component { id: scopeComp; AppColorsScope {} }
    Component { id: themeComp; ThemeSettingsModel {} }
    Component {
        id: styledComp
        StyledText {
            property textStyle bigger: AppTypography.adjust(AppTypography.rowTitle, { size: 20 })
            textStyle: AppTypography.rowTitle
            text: "Aa"
        }
    }

    TestCase {
        name: "Theme"

        function test_scopeFollowsMode() {
            var s = createTemporaryObject(scopeComp, root, { mode: "light" })
            verify(!AppColors.isDark)
            compare(AppColors.background, "#ffffff")
            s.mode = "dark"
            verify(AppColors.isDark)
            compare(AppColors.current, AppColors.dark)
            ThemeEnv.systemDark = false
            s.mode = "system"
            verify(!AppColors.isDark)
            ThemeEnv.systemDark = true
            verify(AppColors.isDark)
        }

        function test_scopeFollowsStoredMode() {
            var s = createTemporaryObject(scopeComp, root)
            var stored = createTemporaryObject(themeComp, root)
            tryCompare(stored, "mode", "dark")
            verify(AppColors.isDark)
            stored.mode = "light"
            tryCompare(AppColors, "isDark", false)
            ThemeEnv.systemDark = true
            stored.mode = "system"
            tryCompare(AppColors, "isDark", true)
            ThemeEnv.systemDark = false
            verify(!AppColors.isDark)
            stored.mode = "dark"
            tryCompare(AppColors, "isDark", true)
        }

        function test_toolkitThemeFollowsPalette() {
            var s = createTemporaryObject(scopeComp, root, { mode: "light" })
            compare(Theme.snackBackground, "#232935")
            compare(Theme.snackAction, "#b4a8ff")
            compare(Theme.filledDisabledBackground, AppColors.light.surfaceSunken)
            s.mode = "dark"
            compare(Theme.snackBackground, AppColors.dark.surfaceRaised)
            compare(Theme.snackAction, AppColors.dark.accent)
            compare(Theme.filledDisabledBackground, AppColors.dark.surfaceRaised)
        }

        function test_unreadFlagsChangeOnlyWeight() {
            createTemporaryObject(scopeComp, root, { mode: "dark" })
            var styles = ["listSender", "listSubject", "sender"]
            for (var i = 0; i < styles.length; ++i) {
                var read = AppTypography[styles[i]](false)
                var unread = AppTypography[styles[i]](true)
                compare(unread.weight, 700)
                verify(read.weight < 700)
                compare(unread.color, read.color)
                compare(unread.size, read.size)
            }
            var plain = AppTypography.menuRow(false)
            var selected = AppTypography.menuRow(true)
            compare(plain.weight, 400)
            compare(selected.weight, 600)
            compare(plain.color, AppColors.text)
            compare(selected.color, AppColors.accent)
        }

        function test_monoKeepsWeightAndSpacing() {
            var m = AppTypography.mono(22, "#ff0000")
            compare(m.weight, 500)
            compare(m.letterSpacing, 0)
            compare(m.family, "DM Mono")
            compare(m.font.family, "DM Mono")
            compare(m.color, "#ff0000")
            verify(Math.abs(m.font.pixelSize - 22) <= 1 || m.font.pixelSize === -1)
            compare(AppTypography.mono(14).color, undefined)
        }

        function test_stylesFollowPalette() {
            var s = createTemporaryObject(scopeComp, root, { mode: "dark" })
            compare(AppTypography.rowTitle.color, AppColors.dark.text)
            s.mode = "light"
            compare(AppTypography.rowTitle.color, AppColors.light.text)
            compare(AppTypography.rowTitle.size, 15.5)
            compare(AppTypography.screenTitle.weight, 700)
            compare(AppTypography.textTheme.headlineSmall.size, 24)
            compare(AppTypography.textTheme.labelLarge.color, AppColors.light.text)
        }

        function cleanup() {
            ThemeEnv.textScale = 1.0
        }

        function test_madeFontsAreThoseOfQtFont_data() {
            return [
                { tag: "fraction of a point", size: 15.5, weight: 500, spacing: -0.1, scale: 1.0 },
                { tag: "no spacing", size: 13, weight: 600, spacing: null, scale: 1.0 },
                { tag: "zero spacing", size: 12.5, weight: 400, spacing: 0, scale: 1.0 },
                { tag: "scaled", size: 28, weight: 700, spacing: -0.5, scale: 1.3 },
                { tag: "scaled, no spacing", size: 11.5, weight: 600, spacing: null, scale: 1.6 }
            ]
        }
        // A style's font is the one Qt.font makes of its family, size in points, weight and
        // spacing: the fonts the views have always been given.
        function test_madeFontsAreThoseOfQtFont(data) {
            ThemeEnv.textScale = data.scale
            var s = AppTypography.make(data.size, data.weight, data.spacing, 1.2, AppColors.text)
            var spec = { family: ThemeEnv.uiFamily, weight: data.weight,
                         pointSize: data.size * data.scale * ThemeEnv.pointsPerPixel }
            if (data.spacing !== null)
                spec.letterSpacing = data.spacing
            compare(s.font.toString(), Qt.font(spec).toString())
            compare(s.size, data.size * data.scale)
            compare(s.letterSpacing, data.spacing)
            var adjusted = AppTypography.adjust(s, { weight: 400 })
            spec.weight = 400
            compare(adjusted.font.toString(), Qt.font(spec).toString())
            compare(adjusted.size, s.size)
        }

        function test_textScaleReachesBoundStyles() {
            var t = createTemporaryObject(styledComp, root)
            var ppp = ThemeEnv.pointsPerPixel
            compare(t.textStyle.size, 15.5)
            compare(t.font.pointSize, Math.trunc(15.5 * ppp))
            compare(t.bigger.size, 20)
            ThemeEnv.textScale = 1.5
            compare(t.textStyle.size, 15.5 * 1.5)
            compare(t.font.pointSize, Math.trunc(15.5 * 1.5 * ppp))
            compare(t.lineHeight, Math.round(1.3 * 15.5 * 1.5))
            compare(t.bigger.size, 30)
            compare(t.bigger.font.pointSize, Math.trunc(30 * ppp))
        }

        function test_styleWithoutColourLeavesItToTheView() {
            createTemporaryObject(scopeComp, root, { mode: "light" })
            compare(AppTypography.buttonLabel.color, undefined)
            compare(AppTypography.adjust(AppTypography.buttonLabel, { size: 12 }).color, undefined)
            compare(AppTypography.body.letterSpacing, null)
            var t = createTemporaryObject(styledComp, root, { textStyle: AppTypography.buttonLabel })
            compare(t.color, AppColors.text)
            t.textStyle = AppTypography.adjust(AppTypography.buttonLabel, { color: AppColors.accent })
            compare(t.color, AppColors.accent)
            t.textStyle = AppTypography.snackText
            compare(t.color, "#ffffff")
        }

        function test_textScaleIsClamped() {
            ThemeEnv.textScale = 2.0
            compare(ThemeEnv.textScale, 1.6)
            compare(AppTypography.body.size, 15.5 * 1.6)
            ThemeEnv.textScale = 0.8
            compare(ThemeEnv.textScale, 0.9)
            ThemeEnv.textScale = 1.0
        }
    }
}
