import QtQuick
import QtQuick.Window
import Sovra

// The window that undo-shots photographs: a plain page with the application's snack bar
// over it, in the palette `mode`.
Window {
    id: win
    property string mode: "dark"

    width: 420
    height: 240
    visible: true
    title: "Sovra undo bar"
    color: AppColors.background

    Component.onCompleted: ThemeEnv.animationsEnabled = false

    AppColorsScope { mode: win.mode }

    Column {
        x: 20
        y: 20
        spacing: 10
        Repeater {
            model: 3
            Rectangle { width: win.width - 40; height: 36; radius: 8; color: AppColors.withOpacity(AppColors.textMuted, 14) }
        }
    }

    SnackHostView { objectName: "snacks" }
}
