import QtQuick
import QtQuick.Window
import Sovra
import Sovra.Search

// The window that search-shots photographs: the search screen in the palette `mode`, as a
// page of its own with its field, or embedded under a host's field (`embedded`).
Window {
    id: win
    property string mode: "dark"
    property bool embedded: false
    /// Bumped to make the screen anew.
    property int generation: 0

    width: 420
    height: 860
    visible: true
    title: "Sovra search"
    color: AppColors.background

    Component.onCompleted: ThemeEnv.animationsEnabled = false

    AppColorsScope { mode: win.mode }

    Loader {
        id: view
        anchors.fill: parent
        property int made: win.generation
        onMadeChanged: { active = false; active = true }
        sourceComponent: Component {
            SearchScreen {
                objectName: "screen"
                hideField: win.embedded
            }
        }
    }
}
