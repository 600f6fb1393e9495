import QtQuick
import QtTest
import Sovra

// A bottom sheet in a window wider than the sheet (the shared bottom sheet, and the
// adaptive panel on a window too narrow for its dialog) stays 640 px wide and shades the
// whole window, its corners included, not only the band under the sheet; a press on the
// shade, beside the sheet too, closes it without reaching the page below, and a press
// inside does not close it.
Item {
    id: root
    width: 900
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
        id: bodyComp
        Item {
            objectName: "sheetBody"
            implicitWidth: 100
            implicitHeight: 200
        }
    }
    Component {
        id: sheetComp
        SovraBottomSheet {
            Loader { sourceComponent: bodyComp }
        }
    }
    Component {
        id: panelComp
        AdaptivePanel { content: bodyComp }
    }

    TestCase {
        name: "BottomSheet"
        when: windowShown

        function sheets_data() {
            return [
                { tag: "bottom sheet", panel: false },
                { tag: "adaptive panel's sheet", panel: true },
            ]
        }
        // The opened sheet of the kind asked for: its drawer, and whether it has closed
        // (the adaptive panel's drawer goes once closed).
        function openSheet(panel) {
            if (panel) {
                const host = createTemporaryObject(panelComp, root)
                host.open()
                compare(host.shownAs, PanelForm.Sheet)
                const drawer = findChild(root.Window.window.contentItem, "adaptiveSheet")
                verify(drawer)
                tryCompare(drawer, "opened", true)
                return { drawer: drawer, closed: () => host.shownAs === PanelForm.None }
            }
            const sheet = createTemporaryObject(sheetComp, root)
            sheet.open()
            tryCompare(sheet, "opened", true)
            return { drawer: sheet, closed: () => !sheet.visible }
        }
        function shaded(image, x, y) {
            const shade = image.pixel(x, y)
            // White under half-black: mid grey.
            return shade.r > 0.4 && shade.r < 0.6
        }

        function test_wideWindowIsShadedWhole_data() { return sheets_data() }
        function test_wideWindowIsShadedWhole(data) {
            const sheet = openSheet(data.panel)
            compare(sheet.drawer.width, 640)
            wait(50)
            const image = grabImage(root.Window.contentItem)
            const w = root.width
            const h = root.height
            // The four corners, beside the band at the sheet's height, and above the sheet.
            const points = [[1, 1], [w - 2, 1], [1, h - 2], [w - 2, h - 2], [20, h - 100], [w - 20, h - 100],
                            [w / 2, 100]]
            for (let i = 0; i < points.length; ++i)
                verify(shaded(image, points[i][0], points[i][1]), "shaded at " + points[i] + ": " + image.pixel(points[i][0], points[i][1]))
            sheet.drawer.close()
            tryVerify(sheet.closed)
        }

        function test_pressesBesideTheSheetClose_data() {
            const places = [
                { tag: "above the sheet", x: 450, y: 50 },
                { tag: "beside the sheet", x: 20, y: 650 },
                { tag: "in a corner", x: 895, y: 5 },
            ]
            const rows = []
            for (const sheet of sheets_data())
                for (const place of places)
                    rows.push({ tag: sheet.tag + ", " + place.tag, panel: sheet.panel, x: place.x, y: place.y })
            return rows
        }
        function test_pressesBesideTheSheetClose(data) {
            const sheet = openSheet(data.panel)
            mouseClick(findChild(sheet.drawer.contentItem, "sheetBody"))
            wait(Qt.styleHints.mouseDoubleClickInterval + 50)
            verify(sheet.drawer.opened, "a press inside keeps it")
            page.presses = 0
            mouseClick(root, data.x, data.y)
            tryVerify(sheet.closed)
            compare(page.presses, 0, "nothing reached the page under the shade")
        }
    }
}
