import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Window
import Sovra
import Sovra.Company

// The window that dashboard-shots photographs: the manager dashboard, embedded or as a
// page, in the palette `mode`; `scroll` moves its list down by that share of its length.
Window {
    id: win
    property string mode: "light"
    property bool embedded: true
    property real scroll: 0
    /// Bumped to make the dashboard anew.
    property int generation: 0
    readonly property var screen: stack.currentItem

    width: 420
    height: 900
    visible: true
    title: "Sovra dashboard"
    color: AppColors.background

    Component.onCompleted: ThemeEnv.animationsEnabled = false

    AppColorsScope { mode: win.mode }

    onGenerationChanged: {
        stack.clear()
        stack.push(screenComp, { embedded: win.embedded })
    }
    function clear() {
        stack.clear()
    }
    onScrollChanged: {
        const list = win.screen ? win.screen.list : null
        if (list)
            list.contentY = Math.max(0, (list.contentHeight - list.height) * win.scroll)
    }

    Component {
        id: screenComp
        ManagerDashboard {}
    }
    StackView {
        id: stack
        anchors.fill: parent
    }
}
