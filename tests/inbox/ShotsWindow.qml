import QtQuick
import QtQuick.Window
import Sovra
import Sovra.Inbox

// The window that inbox-shots photographs: the inbox shell in the palette `mode`, while
// `shown`.
Window {
    id: win
    property string mode: "dark"
    property bool shown: false

    width: 1280
    height: 800
    visible: true
    title: "Sovra inbox"
    color: AppColors.background

    Component.onCompleted: ThemeEnv.animationsEnabled = false

    AppColorsScope {
        anchors.fill: parent
        mode: win.mode
        Loader {
            objectName: "view"
            anchors.fill: parent
            active: win.shown
            sourceComponent: InboxShell {
                objectName: "shell"
            }
        }
    }
}
