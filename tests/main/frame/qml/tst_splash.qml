import QtQuick
import QtTest
import Sovra
import Sovra.App

Item {
    id: page
    width: 800
    height: 600

    Component {
        id: splashComp
        AppColorsScope {
            width: page.width
            height: page.height
            SplashScreen { anchors.fill: parent }
        }
    }

    TestCase {
        name: "Splash"
        when: windowShown

        function test_bothPalettes_data() {
            return [
                { tag: "light wide", mode: "light", layout: "wide", width: 800, height: 600 },
                { tag: "dark wide", mode: "dark", layout: "wide", width: 800, height: 600 },
                { tag: "light narrow", mode: "light", layout: "narrow", width: 360, height: 640 },
                { tag: "dark narrow", mode: "dark", layout: "narrow", width: 360, height: 640 }
            ]
        }
        function test_bothPalettes(data) {
            page.width = data.width
            page.height = data.height
            var scope = createTemporaryObject(splashComp, page, { mode: data.mode })
            var palette = data.mode === "dark" ? AppColors.dark : AppColors.light
            compare(AppColors.current, palette)
            var mark = findChild(scope, "mark")
            compare(mark.width, 68)
            compare(mark.height, 68)
            compare(mark.radius, 12)
            var name = findChild(scope, "name")
            compare(name.text, "Sovra")
            fuzzyCompare(name.font.letterSpacing, -0.8, 0.01)
            compare(name.font.weight, 700)
            compare(name.color, palette.text)
            var tagline = findChild(scope, "tagline")
            compare(tagline.text, I18n.l.splashTagline)
            compare(tagline.color, palette.textMuted)
            // The column: mark, 24, name, 8, tagline, centred.
            var markTop = mark.mapToItem(scope, 0, 0).y
            var nameTop = name.mapToItem(scope, 0, 0).y
            var taglineTop = tagline.mapToItem(scope, 0, 0).y
            compare(nameTop - (markTop + 68), 24)
            compare(taglineTop - (nameTop + name.height), 8)
            fuzzyCompare(markTop + (taglineTop + tagline.height - markTop) / 2, scope.height / 2, 1)
            fuzzyCompare(mark.mapToItem(scope, 34, 0).x, scope.width / 2, 1)

            waitForRendering(scope)
            var image = grabImage(scope)
            var path = Frame.buildDir + "/splash-" + data.mode + "-" + data.layout + ".png"
            image.save(path)
            verify(Frame.fileSize(path) > 0, path)
            var centre = mark.mapToItem(scope, 4, 34)
            verify(Qt.colorEqual(image.pixel(centre.x, centre.y), palette.accent), String(image.pixel(centre.x, centre.y)))
            verify(Qt.colorEqual(image.pixel(2, 2), palette.background))
        }
    }
}
