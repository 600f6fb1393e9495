import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Window
import Sovra
import Sovra.Company

// The window that companytasks-shots photographs: the task overview of `domainName` in the
// palette `mode`; `scene` "person" narrows it to a colleague, "done" shows the finished
// tasks, "delete" asks about the first task.
Window {
    id: win
    property string mode: "light"
    property string domainName: "nurlan-tikinti.az"
    property string scene: "list"
    /// Bumped to make the page anew.
    property int generation: 0
    readonly property var screen: stack.currentItem

    width: 420
    height: 860
    visible: true
    title: "Sovra task overview"
    color: AppColors.background

    Component.onCompleted: ThemeEnv.animationsEnabled = false

    AppColorsScope { mode: win.mode }

    onGenerationChanged: {
        stack.clear()
        stack.push(screenComp, { domain: win.domainName })
    }

    /// Takes the scene's step once the list is there.
    function showScene() {
        const s = stack.currentItem
        if (!s)
            return
        if (win.scene === "person")
            s.model.choosePerson("elvin@nurlan-tikinti.az")
        else if (win.scene === "done")
            s.model.chooseFilter(CompanyTasksModel.Done)
        else if (win.scene === "delete" && s.model.tasks.count > 0)
            s.askDelete(s.model.tasks.get(0))
    }

    Component {
        id: screenComp
        CompanyTasksScreen {}
    }
    StackView {
        id: stack
        anchors.fill: parent
    }
}
