import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Window
import Sovra
import Sovra.Settings

// The window that account-shots photographs: the page of `scene` in the palette `mode`.
Window {
    id: win
    property string mode: "light"
    property string scene: "password"
    /// Bumped to make the page anew.
    property int generation: 0
    readonly property var screen: stack.currentItem

    width: 420
    height: 900
    visible: true
    title: "Sovra account"
    color: AppColors.background

    Component.onCompleted: ThemeEnv.animationsEnabled = false

    AppColorsScope { mode: win.mode }

    onGenerationChanged: {
        stack.clear()
        if (win.scene.indexOf("password") === 0)
            stack.push(passwordComp)
        else
            stack.push(deleteComp, { manager: win.scene === "manager" })
    }

    /// Drops the page (before its client goes).
    function clear() {
        stack.clear()
    }

    /// Puts the page into its scene's state.
    function showScene() {
        const s = stack.currentItem
        if (!s)
            return
        if (win.scene === "password-errors") {
            s.save()
        } else if (win.scene === "password-refused") {
            s.currentField.text = "wrong-one"
            s.newField.text = "new-secret-1"
            s.repeatField.text = "new-secret-1"
            s.save()
        } else if (win.scene === "delete-refused") {
            s.model.confirmed = true
            s.remove()
        } else if (win.scene === "delete-ticked") {
            s.model.confirmed = true
        }
    }

    Component {
        id: passwordComp
        ChangePasswordScreen {}
    }
    Component {
        id: deleteComp
        DeleteAccountScreen {}
    }
    StackView {
        id: stack
        anchors.fill: parent
    }
}
