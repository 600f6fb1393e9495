import QtQuick
import QtQuick.Window
import Sovra
import Sovra.Mail

// The window that maillist-shots photographs: one folder's mail list in the palette
// `mode`, while `shown`.
Window {
    id: win
    property string mode: "dark"
    property string folder: "inbox"
    property bool shown: false

    width: 392
    height: 900
    visible: true
    title: "Sovra mail list"
    color: AppColors.background

    Component.onCompleted: ThemeEnv.animationsEnabled = false

    AppColorsScope { mode: win.mode }

    Loader {
        id: view
        objectName: "view"
        anchors.fill: parent
        active: win.shown
        sourceComponent: MailListScreen {
            objectName: "screen"
            folder: win.folder
        }
    }
}
