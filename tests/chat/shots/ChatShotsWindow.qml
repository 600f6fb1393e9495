import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Window
import Sovra
import Sovra.Chat

// The window that chat-shots photographs: one thread screen, as a page, in the palette
// `mode`.
Window {
    id: win
    property string mode: "light"
    /// The ChatPeer of the thread.
    property var peer
    /// Bumped to make the screen anew.
    property int generation: 0
    readonly property var screen: stack.currentItem

    width: 420
    height: 860
    visible: true
    title: "Sovra chat"
    color: AppColors.background

    Component.onCompleted: ThemeEnv.animationsEnabled = false

    AppColorsScope { mode: win.mode }

    onGenerationChanged: {
        stack.clear()
        stack.push(screenComp, { peer: win.peer })
    }

    Component {
        id: screenComp
        ChatThreadScreen {}
    }
    StackView {
        id: stack
        anchors.fill: parent
        // A page that is not the first has a way back, as in the shells.
        initialItem: Item {}
    }
}
