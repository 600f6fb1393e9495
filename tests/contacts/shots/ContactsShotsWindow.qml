import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Window
import Sovra
import Sovra.Contacts

// The window that contacts-shots photographs: the address book as a page, in the palette
// `mode`.
Window {
    id: win
    property string mode: "light"
    /// Bumped to make the screen anew.
    property int generation: 0
    readonly property var screen: stack.currentItem

    width: 420
    height: 860
    visible: true
    title: "Sovra contacts"
    color: AppColors.background

    Component.onCompleted: ThemeEnv.animationsEnabled = false

    AppColorsScope { mode: win.mode }

    onGenerationChanged: {
        stack.clear()
        stack.push(blank)
        stack.push(screenComp)
    }

    Component {
        id: blank
        Item {}
    }
    Component {
        id: screenComp
        ContactsScreen {}
    }
    StackView {
        id: stack
        anchors.fill: parent
    }
}
