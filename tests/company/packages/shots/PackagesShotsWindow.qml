import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Window
import Sovra
import Sovra.Company

// The window that packages-shots photographs: the catalogue page, its order sheet, or the
// activation screen of one scripted payment, in the palette `mode`.
Window {
    id: win
    property string mode: "light"
    /// "catalogue", "order" or "activation".
    property string scene: "catalogue"
    property string orderId: ""
    property string domain: ""
    property var session
    /// Bumped to make the page anew.
    property int generation: 0
    readonly property var page: stack.currentItem

    width: 420
    height: 900
    visible: true
    title: "Sovra packages"
    color: AppColors.background

    Component.onCompleted: ThemeEnv.animationsEnabled = false

    AppColorsScope { mode: win.mode }

    onGenerationChanged: {
        stack.clear()
        if (win.scene === "activation")
            stack.push("qrc:/Sovra/Company/ActivationScreen.qml",
                       { orderId: win.orderId, domain: win.domain, session: win.session })
        else
            stack.push("qrc:/Sovra/Company/PackagesScreen.qml", {})
    }

    /// Opens the order sheet of a package once the catalogue is there.
    function showOrder(packageId) {
        return stack.currentItem.section.model.order(packageId)
    }

    StackView {
        id: stack
        anchors.fill: parent
    }
}
