import QtQuick
import QtQuick.Window
import Sovra
import Sovra.Tasks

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

    /// "mywork", "personal", "board:<id>", or "focus" / "focus-kanban": board 1 as a table or
    /// a kanban with its first task row or card focused as the Tab key focuses it.
    function show(scene) {
        const ws = workspace.workspace
        modes.mode = scene === "focus-kanban" ? TaskBoardModeModel.Kanban : TaskBoardModeModel.Table
        if (scene.startsWith("focus")) {
            ws.select(TasksModel.Board, 1)
            focusTimer.start()
        } else if (scene === "mywork")
            ws.select(TasksModel.Mine)
        else if (scene === "personal")
            ws.select(TasksModel.Personal)
        else
            ws.select(TasksModel.Board, Number(scene.split(":")[1]))
    }

    TaskBoardModeModel { id: modes }

    // The first row that takes the focus in the board's table, once it is made.
    Timer {
        id: focusTimer
        interval: 400
        onTriggered: {
            const card = win._find(workspace, "kanbanList-0")
            if (card && card.itemAtIndex(0)) {
                card.itemAtIndex(0).forceActiveFocus(Qt.TabFocusReason)
                return
            }
            const rows = win._find(workspace, "boardTableList")
            for (let i = 0; rows && i < rows.count; ++i) {
                const entry = rows.itemAtIndex(i)
                const row = entry ? entry.item : null
                if (row && row.keyCell !== undefined) { // a task row of the wide table
                    row.forceActiveFocus(Qt.TabFocusReason)
                    return
                }
            }
        }
    }
    function _find(item, name) {
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = _find(item.children[i], name)
            if (found)
                return found
        }
        return null
    }

    TasksWorkspace {
        id: workspace
        anchors.fill: parent
    }
}
