import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Window
import Sovra
import Sovra.Settings

// The window that security-shots photographs: the security page in the palette `mode` and,
// for the "setup" scenes, the two-step page over it at the scene's step; for "focus", the
// keyboard's focus on a session's close button.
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
        if (win.scene === "focus") {
            // The keyboard's focus, as Tab gives it, on the first session's close button.
            const button = win.named(stack.currentItem, "closeSession")
            if (button)
                button.forceActiveFocus(Qt.TabFocusReason)
            return
        }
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

    /// The first visible item named `name` under `item`.
    function named(item, name) {
        if (!item || !item.visible)
            return null
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = win.named(item.children[i], name)
            if (found)
                return found
        }
        return null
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
