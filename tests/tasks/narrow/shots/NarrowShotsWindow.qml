import QtQuick
import QtQuick.Window
import QtQuick.Templates as T
import Sovra
import Sovra.Tasks

// The window that narrow-task-shots photographs: the narrow tasks screen on a page stack,
// as the shell shows it, in the palette `mode`.
Window {
    id: win
    property string mode: "light"
    property alias stack: stack
    property alias screen: screen

    width: 420
    height: 860
    visible: true
    title: "Sovra tasks"
    color: AppColors.background

    Component.onCompleted: ThemeEnv.animationsEnabled = false

    AppColorsScope { mode: win.mode }

    /// Back to the entry list, with nothing open.
    function reset() {
        if (screen.forms.sheet)
            screen.forms.sheet.close()
        while (stack.depth > 1) {
            const forms = stack.currentItem.forms
            if (forms && forms.sheet)
                forms.sheet.close()
            stack.pop()
        }
    }
    /// Shows the scene: "home", "personal", "board" (the board `boardId`), "form" (a new task
    /// of that board), "edit" (the personal page, for openEdit).
    function show(scene, boardId) {
        reset()
        if (scene === "home")
            return
        if (scene === "personal" || scene === "edit")
            screen.openView(TasksModel.Personal, 0, I18n.l.workspacePersonal)
        else
            screen.openView(TasksModel.Board, boardId, "")
        const page = stack.currentItem
        if (scene === "form")
            page.newTask(page)
    }
    /// The form of the personal list's first task, on the personal page shown.
    function openEdit() {
        const page = stack.currentItem
        const slot = page.body.content.list.itemAtIndex(1)
        if (slot && slot.item)
            page.forms.edit(page, slot.item.task, TasksModel.Personal, 0)
    }

    T.StackView {
        id: stack
        anchors.fill: parent
        initialItem: TasksScreen {
            id: screen
            stack: stack
        }
    }
}
