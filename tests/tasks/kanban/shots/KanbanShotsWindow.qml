import QtQuick
import QtQuick.Window
import Sovra
import Sovra.Tasks

// The window that kanban-shots photographs: the kanban of one board in the palette `mode`,
// with a card being dragged (`dragging`) or the narrow status sheet open (`sheet`).
Window {
    id: win
    property string mode: "light"
    property double boardId: 0
    property alias kanban: kanban

    width: 1200
    height: 800
    visible: true
    title: "Sovra kanban"
    color: AppColors.background

    Component.onCompleted: ThemeEnv.animationsEnabled = false

    AppColorsScope { mode: win.mode }

    /// Shows the status sheet of the first card of the doing column.
    function showSheet() {
        const model = kanban.model.doing
        if (model.count === 0)
            return
        kanban.phoneCardSheet(kanban, model.get(0))
    }
    /// Lifts the first card of the todo column and holds it over the doing column.
    function showDrag() {
        const model = kanban.model.todo
        if (model.count === 0)
            return
        const todo = kanban.columnOf(TasksModel.Todo)
        const doing = kanban.columnOf(TasksModel.Doing)
        kanban.beginDrag(todo, model.get(0), todo, Qt.point(60, 20), todo.mapToItem(null, 60, 80))
        kanban.moveDrag(doing.mapToItem(null, doing.width / 2, 200))
    }
    function reset() {
        kanban.cancelDrag()
        if (kanban.cardSheet)
            kanban.cardSheet.close()
    }

    BoardKanban {
        id: kanban
        anchors.fill: parent
        boardId: win.boardId
    }
}
