import QtQuick
import QtQuick.Window
import Sovra
import Sovra.Company

// The window that companyshell-shots photographs: the company shell on the tab `tab`, or
// with the company page over it, in the palette `mode`.
Window {
    id: win
    property string mode: "light"
    property int tab: 0
    property bool companyPage: false
    /// Bumped to make the shell anew.
    property int generation: 0
    property Item shell: null

    width: 1000
    height: 800
    visible: true
    title: "Sovra company shell"
    color: AppColors.background

    Component.onCompleted: ThemeEnv.animationsEnabled = false

    AppColorsScope { mode: win.mode }

    onGenerationChanged: {
        if (shell)
            shell.destroy()
        shell = shellComp.createObject(win.contentItem, { tab: win.tab })
        if (companyPage)
            CompanyPageActions.open(shell.tabView(0), CompanyNavigation.Company, {})
    }

    Component {
        id: shellComp
        CompanyShell {
            width: win.width
            height: win.height
        }
    }
}
