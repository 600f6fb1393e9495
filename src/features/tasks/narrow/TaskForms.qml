import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Tasks

// The task form and the new-board flow, for the views that offer them.
//   newBoard(control, onCreated)        onCreated(TaskBoard) after a board was made; without
//                                       it the new board's page is opened
//   edit(control, task, kind, boardId)  task undefined: a new task of that list
//   openView(control, kind, boardId, title)  pushes a list page on the stack of `control`
// Pages go onto the stack nearest the control (`TaskScopes.stackOf`). A refused new board
// shows on the snack bar nearest the control.
Item {
    id: forms
    /// The form while one is open.
    property TaskFormSheet sheet: null

    TaskPickers { id: pickers }
    TasksModel { id: tasks }
    TaskFormModel { id: logic }

    readonly property alias pickers: pickers

    function edit(control, task, kind, boardId) {
        if (forms.sheet)
            forms.sheet.close()
        const s = formComponent.createObject(forms, {
            task: task === null ? undefined : task,
            kind: kind === undefined ? TasksModel.Personal : kind,
            boardId: boardId === undefined ? 0 : boardId,
            pickers: pickers
        })
        forms.sheet = s
        s.open()
        return s
    }

    function newBoard(control, onCreated) {
        const domains = logic.newBoardDomains()
        const messenger = TaskScopes.messengerOf(control)
        pickers.askTaskName(control, I18n.l.boardNameHint, I18n.l.workspaceNewBoard, domains, "", function (answer) {
            if (answer === undefined)
                return
            const domain = domains.length > 0 && answer.domain ? answer.domain : undefined
            tasks.addBoard(answer.name, domain).then(function (result) {
                if (!result.ok) {
                    if (result.hasError && messenger) {
                        messenger.hide()
                        messenger.show(result.error.message)
                    }
                    return
                }
                const board = result.value
                if (typeof onCreated === "function")
                    onCreated(board)
                else
                    forms.openView(control, TasksModel.Board, board.id, board.name)
            })
        })
    }

    function openView(control, kind, boardId, title) {
        const stack = TaskScopes.stackOf(control)
        if (!stack)
            return null
        // By address: the page has forms of its own.
        return stack.push(Qt.resolvedUrl("TaskListScreen.qml"),
                          { kind: kind, boardId: boardId || 0, title: title, stack: stack })
    }

    Component {
        id: formComponent
        TaskFormSheet {
            id: formSheet
            onFinished: {
                if (forms.sheet === formSheet)
                    forms.sheet = null
                formSheet.destroy()
            }
        }
    }
}
