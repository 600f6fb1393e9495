import QtQuick
import QtTest
import Sovra

// A bottom sheet in a window wider than the sheet shades the whole window, not only the band
// under the sheet.
Item {
    id: root
    width: 1200
    height: 700

    Rectangle {
        anchors.fill: parent
        color: "#ffffff"
    }
    Component {
        id: sheetComp
        SovraBottomSheet {
            Item {
                implicitWidth: 100
                implicitHeight: 200
            }
        }
    }

    TestCase {
        name: "BottomSheet"
        when: windowShown

        function test_wideWindowIsShadedWhole() {
            const sheet = createTemporaryObject(sheetComp, root)
            sheet.open()
            tryCompare(sheet, "opened", true)
            verify(sheet.width < root.width / 2, "the sheet is narrower than the window")
            wait(50)
            const image = grabImage(root.Window.contentItem)
            // Beside the sheet's band, at both sides, and above it in the band.
            const points = [[20, 100], [root.width - 20, 100], [root.width / 2, 100]]
            for (let i = 0; i < points.length; ++i) {
                const shade = image.pixel(points[i][0], points[i][1])
                // White under half-black: mid grey.
                verify(shade.r > 0.4 && shade.r < 0.6, "shaded at " + points[i] + ": " + shade)
            }
            sheet.close()
            tryCompare(sheet, "visible", false)
        }
    }
}
