import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Window
import Sovra
import Sovra.Company

// The window that company-chats-shots photographs: the pairs list or a thread, in the
// palette `mode`.
Window {
    id: win
    property string mode: "light"
    /// "pairs" or "thread".
    property string scene: "pairs"
    /// The ChatPair of a thread scene.
    property var pair
    /// Bumped to make the screen anew.
    property int generation: 0
    readonly property var screen: stack.currentItem

    width: 392
    height: 860
    visible: true
    title: "Sovra team chats"
    color: AppColors.background

    Component.onCompleted: ThemeEnv.animationsEnabled = false

    AppColorsScope { mode: win.mode }

    onGenerationChanged: {
        stack.clear()
        if (scene === "thread")
            stack.push(threadComp, { pair: win.pair, domain: "nurlan-tikinti.az" })
        else
            stack.push(chatsComp, {})
    }

    Component {
        id: chatsComp
        CompanyChatsScreen {}
    }
    Component {
        id: threadComp
        CompanyThreadScreen {}
    }
    StackView {
        id: stack
        anchors.fill: parent
    }
}
