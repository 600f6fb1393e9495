import QtQuick
import QtQuick.Window
import Sovra
import Sovra.Todos

// The window that workspace-shots photographs: the tasks workspace filling it, in the
// palette `mode`, showing the list `show` picks.
Window {
    id: win
    property string mode: "light"

    width: 1400
    height: 900
    visible: true
    title: "Sovra tasks"
    color: AppColors.background

    Component.onCompleted: ThemeEnv.animationsEnabled = false

    AppColorsScope { mode: win.mode }

    /// "mywork", "personal" or "board:<id>".
    function show(scene) {
        const ws = workspace.workspace
        if (scene === "mywork")
            ws.select(TasksModel.Mine)
        else if (scene === "personal")
            ws.select(TasksModel.Personal)
        else
            ws.select(TasksModel.Board, Number(scene.split(":")[1]))
    }

    TasksWorkspace {
        id: workspace
        anchors.fill: parent
    }
}
