import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Window
import Sovra
import Sovra.Signature

// The window that signature-shots photographs: the signature page in the palette `mode`,
// in the plain-text mode for `scene` "plain", with the logo sheet open for "logo", and for
// "focus" with the keyboard's focus (given as Tab gives it) on the "Serif" chip.
Window {
    id: win
    property string mode: "light"
    property string scene: "design"
    /// Bumped to make the page anew.
    property int generation: 0
    readonly property var screen: stack.currentItem

    width: 420
    height: 900
    visible: true
    title: "Sovra signature"
    color: AppColors.background

    Component.onCompleted: ThemeEnv.animationsEnabled = false

    AppColorsScope { mode: win.mode }

    onGenerationChanged: {
        stack.clear()
        stack.push(screenComp, { stack: stack })
    }

    function showScene() {
        const s = stack.currentItem
        if (!s)
            return
        if (win.scene === "plain")
            s.model.templateMode = false
        else if (win.scene === "logo")
            s.openLogoSheet(s.model.hasLogo)
        else if (win.scene === "focus") {
            // After the page has put the keyboard on its first field.
            Qt.callLater(function () {
                const chip = win.named(s, "chip_serif")
                if (chip)
                    chip.forceActiveFocus(Qt.TabFocusReason)
            })
        }
    }
    function named(item, name) {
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
        id: screenComp
        SignatureScreen {}
    }
    StackView {
        id: stack
        anchors.fill: parent
    }
}
