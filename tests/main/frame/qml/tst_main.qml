import QtQuick
import QtTest
import Sovra
import Sovra.App

Item {
    id: page
    width: 200
    height: 200

    Component {
        id: mainComp
        Main { visible: true }
    }
    Component {
        id: hiddenMainComp
        Main {}
    }
    Component {
        id: themeComp
        ThemeSettingsModel {}
    }

    SignalSpy {
        id: fadeSpy
        signalName: "opacityChanged"
    }

    TestCase {
        name: "Main"
        when: windowShown

        function test_textScaleIsClamped_data() {
            return [
                { tag: "2.0 shows at 1.6", system: 2.0, used: 1.6 },
                { tag: "0.8 shows at 0.9", system: 0.8, used: 0.9 },
                { tag: "1.2 as it is", system: 1.2, used: 1.2 }
            ]
        }
        function test_textScaleIsClamped(data) {
            var window = createTemporaryObject(mainComp, page, { systemTextScale: data.system })
            fuzzyCompare(ThemeEnv.textScale, data.used, 0.0001)
            window.systemTextScale = 1.0
            fuzzyCompare(ThemeEnv.textScale, 1.0, 0.0001)
        }

        // The system's text size is followed while the window is open, clamped as well.
        function test_textScaleFollowsTheSystem() {
            var window = createTemporaryObject(mainComp, page)
            Frame.setSystemTextScale(1.25)
            fuzzyCompare(window.systemTextScale, 1.25, 0.0001)
            fuzzyCompare(ThemeEnv.textScale, 1.25, 0.0001)
            Frame.setSystemTextScale(2.25)
            fuzzyCompare(ThemeEnv.textScale, 1.6, 0.0001)
            Frame.setSystemTextScale(1.0)
            fuzzyCompare(ThemeEnv.textScale, 1.0, 0.0001)
        }

        function test_shownOnceTheStageViewIsMade() {
            Frame.setStage("loggedOut", "")
            var window = createTemporaryObject(hiddenMainComp, page)
            tryVerify(function () { return window.visible })
            var root = findChild(window.contentItem, "root")
            verify(root.viewReady)
            compare(root.currentKey, "login")
            // Made at the window's size, although a hidden window's content has none yet.
            compare(root.width, window.width)
            compare(root.currentView.width, window.width)
        }

        function test_themeChangeKeepsTheStageView() {
            Frame.setStage("loggedOut", "")
            var window = createTemporaryObject(mainComp, page)
            compare(window.title, "Sovra")
            var root = findChild(window.contentItem, "root")
            var view = root.currentView
            compare(root.currentKey, "login")
            var theme = createTemporaryObject(themeComp, page)
            theme.mode = "light"
            tryCompare(AppColors, "isDark", false)
            theme.mode = "dark"
            tryCompare(AppColors, "isDark", true)
            compare(root.currentView, view)
            compare(window.color, AppColors.dark.background)
            // A change of language keeps the stage view too.
            var language = I18n.language
            I18n.setLanguage(language === "ru" ? "en" : "ru")
            tryVerify(function () { return I18n.language !== language })
            compare(root.currentView, view)
            I18n.setLanguage(language)

            // Once settled, a change fades the old look out over the new one.
            tryCompare(window, "animateTheme", true)
            var fade = findChild(window.contentItem, "themeFade")
            compare(fade.opacity, 0)
            // The fade may be over between two looks on a busy machine: its changes are counted.
            fadeSpy.clear()
            fadeSpy.target = fade
            theme.mode = "light"
            tryVerify(function () { return fadeSpy.count > 0 }, 5000, "the old look faded out")
            tryCompare(AppColors, "isDark", false)
            tryCompare(fade, "opacity", 0, 5000)
            fadeSpy.target = null
            compare(root.currentView, view)
            compare(window.color, AppColors.light.background)
            theme.mode = "dark"
            tryCompare(AppColors, "isDark", true)
        }
    }
}
