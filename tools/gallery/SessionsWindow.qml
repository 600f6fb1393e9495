import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Window
import Sovra
import Sovra.Settings
import Sovra.Signature

// The gallery's window for the views that need a signed-in session: the settings page
// ("page"), the profile tab ("tab") and the signature editor ("editor") in the palette `mode`.
Window {
    id: win
    property string mode: "light"
    property string view: "page"
    /// Bumped to make the view anew.
    property int generation: 0

    width: 420
    height: 1400
    visible: true
    title: "Sovra gallery: sessions"
    color: AppColors.background

    Component.onCompleted: ThemeEnv.animationsEnabled = false

    AppColorsScope { mode: win.mode }

    onGenerationChanged: {
        stack.clear()
        stack.push(win.view === "page" ? pageComp : win.view === "tab" ? tabComp : editorComp, { stack: stack })
    }

    Component {
        id: pageComp
        MoreScreen {}
    }
    Component {
        id: tabComp
        ProfileScreen {}
    }
    Component {
        id: editorComp
        SignatureScreen {}
    }
    StackView {
        id: stack
        anchors.fill: parent
    }
}
