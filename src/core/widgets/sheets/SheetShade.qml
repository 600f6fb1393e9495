import QtQuick

// The shade under a modal bottom sheet (a bottom-edge Drawer's T.Overlay.modal). Qt lays a
// bottom drawer's dimmer over the drawer's own band, and the shade, the close on a press
// outside and the modal hold on presses all end at that band's edges: in a window wider
// than the sheet, a press beside it would reach the page below. Whenever Qt places it, the
// shade is put back over the whole window.
Rectangle {
    objectName: "sheetShade"
    color: Qt.rgba(0, 0, 0, 0.5)
    function cover() {
        if (!parent)
            return
        if (x !== 0)
            x = 0
        if (y !== 0)
            y = 0
        if (width !== parent.width)
            width = parent.width
        if (height !== parent.height)
            height = parent.height
    }
    onParentChanged: cover()
    onXChanged: cover()
    onYChanged: cover()
    onWidthChanged: cover()
    onHeightChanged: cover()
}
