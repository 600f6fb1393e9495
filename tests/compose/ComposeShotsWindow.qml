import QtQuick
import QtQuick.Window
import Sovra
import Sovra.Compose

// The window that compose-shots photographs: one compose page for `request` in the
// palette `mode`, while `shown`.
Window {
    id: win
    property string mode: "light"
    property var request
    property bool shown: false

    width: 1280
    height: 860
    visible: true
    title: "Sovra compose"
    color: AppColors.background

    Component.onCompleted: ThemeEnv.animationsEnabled = false

    AppColorsScope { mode: win.mode }

    Loader {
        anchors.fill: parent
        active: win.shown
        sourceComponent: ComposeScreen {
            objectName: "screen"
            request: win.request
            onClose: function (result) {}
        }
    }
}
