import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Window
import Sovra
import Sovra.Contacts

// The window that person-shots photographs: the person sheet over an empty page, in the
// palette `mode`.
Window {
    id: win
    property string mode: "light"
    readonly property alias host: host

    width: 420
    height: 860
    visible: true
    title: "Sovra person"
    color: AppColors.background

    Component.onCompleted: ThemeEnv.animationsEnabled = false

    AppColorsScope { mode: win.mode }

    /// Shows the sheet for `address`; with `copied` the address is copied as well.
    function show(address, copied) {
        host.showPersonSheet(address)
        if (copied)
            Qt.callLater(function () {
                if (host.panel.contentItem)
                    host.panel.contentItem.model.copy()
            })
    }
    function hide() { host.close() }

    T.StackView {
        id: stack
        anchors.fill: parent
        initialItem: Rectangle { color: AppColors.background }
    }
    PersonSheetHost {
        id: host
        stack: stack
    }
}
