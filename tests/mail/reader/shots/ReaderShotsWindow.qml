import QtQuick
import QtQuick.Window
import Sovra
import Sovra.Mail

// The window that reader-shots photographs: one message screen in the palette `mode`.
Window {
    id: win
    property string mode: "dark"
    property messageRef ref
    /// Bumped to make the screen anew.
    property int generation: 0
    property bool expanded: false
    /// Shows the map watermark instead of a message.
    property bool watermark: false
    readonly property var screen: loader.item

    width: 640
    height: 900
    visible: true
    title: "Sovra reader"
    color: AppColors.background

    Component.onCompleted: ThemeEnv.animationsEnabled = false

    AppColorsScope { mode: win.mode }

    AzMapWatermark {
        anchors.fill: parent
        visible: win.watermark
    }

    Loader {
        id: loader
        anchors.fill: parent
        property int made: win.generation
        visible: !win.watermark
        onMadeChanged: { active = false; active = true }
        sourceComponent: Component {
            MessageScreen {
                ref: win.ref
                expanded: win.expanded
            }
        }
    }
}
