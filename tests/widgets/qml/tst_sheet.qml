import QtQuick
import QtTest
import Sovra

// A bottom sheet in a window wider than the sheet stays 640 px wide and shades the whole
// window, its corners included, not only the band under the sheet; a press on the shade,
// beside the sheet too, closes it without reaching the page below, and a press inside
// does not close it.
Item {
    id: root
    width: 1200
    height: 700

    Rectangle {
        anchors.fill: parent
        color: "#ffffff"
        // The page under the sheet: a modal sheet lets no press through to it.
        MouseArea {
            id: page
            property int presses: 0
            anchors.fill: parent
            onPressed: presses++
        }
    }
    Component {
        id: sheetComp
        SovraBottomSheet {
            Item {
                objectName: "sheetBody"
                implicitWidth: 100
                implicitHeight: 200
            }
        }
    }

    TestCase {
        name: "BottomSheet"
        when: windowShown

        function openSheet() {
            const sheet = createTemporaryObject(sheetComp, root)
            sheet.open()
            tryCompare(sheet, "opened", true)
            return sheet
        }
        function shaded(image, x, y) {
            const shade = image.pixel(x, y)
            // White under half-black: mid grey.
            return shade.r > 0.4 && shade.r < 0.6
        }

        function test_wideWindowIsShadedWhole() {
            const sheet = openSheet()
            compare(sheet.width, 640)
            wait(50)
            const image = grabImage(root.Window.contentItem)
            const w = root.width
            const h = root.height
            // The four corners, beside the band at the sheet's height, and above the sheet.
            const points = [[1, 1], [w - 2, 1], [1, h - 2], [w - 2, h - 2], [20, h - 100], [w - 20, h - 100],
                            [w / 2, 100]]
            for (let i = 0; i < points.length; ++i)
                verify(shaded(image, points[i][0], points[i][1]), "shaded at " + points[i] + ": " + image.pixel(points[i][0], points[i][1]))
            sheet.close()
            tryCompare(sheet, "visible", false)
        }

        function test_pressesBesideTheSheetClose_data() {
            return [
                { tag: "above the sheet", x: 600, y: 50 },
                { tag: "beside the sheet", x: 20, y: 650 },
                { tag: "in a corner", x: 1195, y: 5 },
            ]
        }
        function test_pressesBesideTheSheetClose(data) {
            const sheet = openSheet()
            mouseClick(findChild(sheet.contentItem, "sheetBody"))
            wait(Qt.styleHints.mouseDoubleClickInterval + 50)
            verify(sheet.opened, "a press inside keeps it")
            page.presses = 0
            mouseClick(root, data.x, data.y)
            tryCompare(sheet, "visible", false)
            compare(page.presses, 0, "nothing reached the page under the shade")
        }
    }
}
