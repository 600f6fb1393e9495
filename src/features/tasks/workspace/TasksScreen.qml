import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Todos

// The tasks home of narrow windows: My work, the personal list and every board with its
// open tasks, New board for a user who manages a domain, and a button for a new task. Each
// entry opens a page with its list on `stack` (given by the shell).
Item {
    id: screen
    objectName: "todosScreen"

    /// The page stack the list pages, the task detail and the forms' pages go onto.
    property Item stack: null
    TaskScope.stack: stack ? stack : T.StackView.view

    readonly property alias model: home
    readonly property alias forms: forms
    readonly property alias list: list
    /// The choice sheet of the new-task button while it is open.
    readonly property alias choiceSheet: choice

    TodosHomeModel { id: home }
    TasksModel { id: tasks; kind: TasksModel.Personal }
    TaskForms { id: forms }

    function openView(kind, boardId, title) {
        return forms.openView(screen, kind, boardId, title)
    }
    function newBoard(control) {
        forms.newBoard(control || screen, function (board) {
            screen.openView(TasksModel.Board, board.id, board.name)
        })
    }
    function quickAdd(control) {
        if (!home.canManage) {
            forms.edit(control, undefined, TasksModel.Personal, 0)
            return
        }
        choice.control = control
        choice.open()
    }

    RowsSkeleton {
        objectName: "todosLoading"
        visible: home.shown === TodosHomeModel.Loading
        rows: 4
    }
    ErrorState {
        objectName: "todosError"
        visible: home.shown === TodosHomeModel.Failed
        anchors.fill: parent
        error: home.error
        onRetry: tasks.loadBoards()
    }

    ListView {
        id: list
        objectName: "tasksLists"
        anchors.fill: parent
        visible: home.shown === TodosHomeModel.List
        clip: true
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragOverBounds
        model: home.entries
        header: Item { width: 1; height: 8 }
        footer: Item { width: 1; height: 96 }
        delegate: Loader {
            id: slot
            // A todosEntry; declared by that type, Qt 6.4's compiled bindings fail to read its
            // `kind` (an enum of another class) and the rows never load.
            required property var record
            width: ListView.view.width
            sourceComponent: record.kind === TodosHomeModel.BoardsHeader ? boardsHeader : entryRow
            Component {
                id: boardsHeader
                SectionHeader {
                    title: I18n.l.workspaceBoards
                    topSpace: 24
                }
            }
            Component {
                id: entryRow
                SettingsRow {
                    id: row
                    objectName: slot.record.kind === TodosHomeModel.MyWork ? "tasksMyWork"
                              : slot.record.kind === TodosHomeModel.Personal ? "tasksPersonal"
                              : slot.record.kind === TodosHomeModel.NewBoard ? "tasksNewBoard"
                              : "tasksBoard_" + slot.record.boardId
                    readonly property string count: slot.record.count
                    title: slot.record.kind === TodosHomeModel.MyWork ? I18n.l.myWorkTitle
                         : slot.record.kind === TodosHomeModel.Personal ? I18n.l.workspacePersonal
                         : slot.record.kind === TodosHomeModel.NewBoard ? I18n.l.workspaceNewBoard
                         : slot.record.title
                    icon: slot.record.kind === TodosHomeModel.MyWork ? "badge"
                        : slot.record.kind === TodosHomeModel.Personal ? "check_circle_outline"
                        : slot.record.kind === TodosHomeModel.NewBoard ? "add"
                        : "view_kanban"
                    value: slot.record.count
                    onTap: {
                        switch (slot.record.kind) {
                        case TodosHomeModel.MyWork:
                            screen.openView(TasksModel.Mine, 0, I18n.l.myWorkTitle)
                            break
                        case TodosHomeModel.Personal:
                            screen.openView(TasksModel.Personal, 0, I18n.l.workspacePersonal)
                            break
                        case TodosHomeModel.Board:
                            screen.openView(TasksModel.Board, slot.record.boardId, slot.record.title)
                            break
                        case TodosHomeModel.NewBoard:
                            screen.newBoard(row)
                            break
                        }
                    }
                }
            }
        }
    }

    PullToRefresh {
        anchors.fill: list
        target: list
        action: function () { return tasks.loadBoards() }
    }

    SovraFab {
        id: fab
        objectName: "newTaskButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        iconName: "add"
        tooltip: I18n.l.workspaceNewTask
        onClicked: screen.quickAdd(fab)
    }

    // What the new-task button makes, for a user who manages a domain.
    SovraBottomSheet {
        id: choice
        objectName: "newChoiceSheet"
        property Item control: null
        property string picked: ""
        onAboutToShow: picked = ""
        onClosed: {
            const what = picked
            picked = ""
            if (what === "task")
                forms.edit(choice.control, undefined, TasksModel.Personal, 0)
            else if (what === "board")
                screen.newBoard(choice.control)
        }
        contentItem: Column {
            SettingsRow {
                objectName: "choiceTask"
                width: parent.width
                icon: "check_circle_outline"
                title: I18n.l.workspaceNewTask
                chevron: false
                onTap: { choice.picked = "task"; choice.close() }
            }
            SettingsRow {
                objectName: "choiceBoard"
                width: parent.width
                icon: "view_kanban"
                title: I18n.l.workspaceNewBoard
                chevron: false
                onTap: { choice.picked = "board"; choice.close() }
            }
            Item { width: 1; height: 8 }
        }
    }
}
