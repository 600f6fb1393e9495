import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Window
import Sovra
import Sovra.Settings

// The window that settings-shots photographs: the settings page or the profile tab
// (`view`) in the palette `mode`.
Window {
    id: win
    property string mode: "light"
    property string view: "page"
    /// Bumped to make the view anew.
    property int generation: 0

    width: 420
    height: 1400
    visible: true
    title: "Sovra settings"
    color: AppColors.background

    Component.onCompleted: ThemeEnv.animationsEnabled = false

    AppColorsScope { mode: win.mode }

    onGenerationChanged: {
        stack.clear()
        stack.push(win.view === "page" ? pageComp : tabComp, { stack: stack })
    }

    Component {
        id: pageComp
        MoreScreen {}
    }
    Component {
        id: tabComp
        ProfileScreen {}
    }
    StackView {
        id: stack
        anchors.fill: parent
    }
}
