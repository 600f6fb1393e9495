import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Tasks

// The tasks home of narrow windows: My work, the personal list and every board with its
// open tasks, New board for a user who manages a domain, and a button for a new task. Each
// entry opens a page with its list on `stack` (given by the shell).
Item {
    id: screen
    objectName: "tasksScreen"

    /// The page stack the list pages, the task detail and the forms' pages go onto.
    property Item stack: null
    TaskScope.stack: stack ? stack : T.StackView.view

    readonly property alias model: home
    readonly property alias forms: forms
    readonly property alias list: list
    /// The choice sheet of the new-task button while it is open.
    readonly property alias choiceSheet: choice

    TasksHomeModel { id: home }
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
        visible: home.shown === TasksHomeModel.Loading
        rows: 4
    }
    ErrorState {
        objectName: "todosError"
        visible: home.shown === TasksHomeModel.Failed
        anchors.fill: parent
        error: home.error
        onRetry: tasks.loadBoards()
    }

    ListView {
        id: list
        objectName: "tasksLists"
        anchors.fill: parent
        visible: home.shown === TasksHomeModel.List
        clip: true
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragOverBounds
        model: home.entries
        header: Item { width: 1; height: 8 }
        footer: Item { width: 1; height: 96 }
        delegate: Loader {
            id: slot
            // A tasksEntry; declared by that type, Qt 6.4's compiled bindings fail to read its
            // `kind` (an enum of another class) and the rows never load.
            required property var record
            width: ListView.view.width
            sourceComponent: record.kind === TasksHomeModel.BoardsHeader ? boardsHeader : entryRow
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
                    objectName: slot.record.kind === TasksHomeModel.MyWork ? "tasksMyWork"
                              : slot.record.kind === TasksHomeModel.Personal ? "tasksPersonal"
                              : slot.record.kind === TasksHomeModel.NewBoard ? "tasksNewBoard"
                              : "tasksBoard_" + slot.record.boardId
                    readonly property string count: slot.record.count
                    title: slot.record.kind === TasksHomeModel.MyWork ? I18n.l.myWorkTitle
                         : slot.record.kind === TasksHomeModel.Personal ? I18n.l.workspacePersonal
                         : slot.record.kind === TasksHomeModel.NewBoard ? I18n.l.workspaceNewBoard
                         : slot.record.title
                    icon: slot.record.kind === TasksHomeModel.MyWork ? "badge"
                        : slot.record.kind === TasksHomeModel.Personal ? "check_circle_outline"
                        : slot.record.kind === TasksHomeModel.NewBoard ? "add"
                        : "view_kanban"
                    value: slot.record.count
                    onTap: {
                        switch (slot.record.kind) {
                        case TasksHomeModel.MyWork:
                            screen.openView(TasksModel.Mine, 0, I18n.l.myWorkTitle)
                            break
                        case TasksHomeModel.Personal:
                            screen.openView(TasksModel.Personal, 0, I18n.l.workspacePersonal)
                            break
                        case TasksHomeModel.Board:
                            screen.openView(TasksModel.Board, slot.record.boardId, slot.record.title)
                            break
                        case TasksHomeModel.NewBoard:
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
