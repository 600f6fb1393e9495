import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Window
import Sovra
import Sovra.Contacts

// The window that directory-shots photographs: the directory screen in the palette `mode`.
Window {
    id: win
    property string mode: "light"
    /// Bumped to make the screen anew.
    property int generation: 0
    readonly property var screen: stack.currentItem

    width: 392
    height: 860
    visible: true
    title: "Sovra directory"
    color: AppColors.background

    Component.onCompleted: ThemeEnv.animationsEnabled = false

    AppColorsScope { mode: win.mode }

    onGenerationChanged: {
        stack.clear()
        stack.push(screenComp)
    }

    Component {
        id: screenComp
        DirectoryScreen {}
    }
    StackView {
        id: stack
        anchors.fill: parent
    }
}
