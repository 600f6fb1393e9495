import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Window
import Sovra
import Sovra.More

// The window that security-shots photographs: the security page in the palette `mode` and,
// for the "setup" scenes, the two-step page over it at the scene's step.
Window {
    id: win
    property string mode: "light"
    property string scene: "security"
    /// Bumped to make the page anew.
    property int generation: 0
    readonly property var screen: stack.currentItem

    width: 420
    height: 900
    visible: true
    title: "Sovra security"
    color: AppColors.background

    Component.onCompleted: ThemeEnv.animationsEnabled = false

    AppColorsScope { mode: win.mode }

    onGenerationChanged: {
        stack.clear()
        stack.push(securityComp, { stack: stack })
    }

    /// Opens the scene's page and step once the security page is there.
    function showScene() {
        if (win.scene === "security")
            return
        const setup = stack.push(setupComp, { stack: stack })
        if (win.scene === "intro")
            return
        setup.model.start().then(function (r) {
            if (win.scene === "codes" && r.ok)
                setup.model.confirm(Security.codeOf(setup.model.secret))
            else if (win.scene === "error" && r.ok)
                setup.model.confirm("000000")
        })
    }

    Component {
        id: securityComp
        SecurityScreen {}
    }
    Component {
        id: setupComp
        TwoFactorSetupScreen {}
    }
    T.StackView {
        id: stack
        anchors.fill: parent
    }
    SnackHostView {
        anchors.fill: parent
    }
}
