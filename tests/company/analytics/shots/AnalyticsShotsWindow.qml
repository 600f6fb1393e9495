import QtQuick
import QtQuick.Window
import Sovra
import Sovra.Company

// The window that analytics-shots photographs: the analytics page in the palette `mode`,
// made anew whenever `generation` changes, with the period `days`.
Window {
    id: win
    property string mode: "light"
    property int days: 7
    /// Bumped to make the page anew.
    property int generation: 0
    property Item screen: null

    width: 420
    height: 900
    visible: true
    title: "Sovra analytics"
    color: AppColors.background

    Component.onCompleted: ThemeEnv.animationsEnabled = false

    AppColorsScope { mode: win.mode }

    onGenerationChanged: {
        if (win.screen)
            win.screen.destroy()
        win.screen = screenComp.createObject(holder)
    }
    function choosePeriod() {
        if (win.screen)
            win.screen.model.chooseDays(win.days)
    }

    Component {
        id: screenComp
        CompanyAnalyticsScreen {
            anchors.fill: parent
            embedded: false
        }
    }
    Item {
        id: holder
        anchors.fill: parent
    }
}
