import QtQuick
import QtTest
import Sovra

Item {
    id: root
    width: 200
    height: 200

    Component { id: scopeComp; AppColorsScope {} }
    Component { id: themeComp; ThemeSettings {} }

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
