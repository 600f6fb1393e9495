import QtQuick
import Sovra
import Sovra.Todos

// The wide tasks layout as a content view: the lists on the left (My work, personal, the
// boards with their open tasks), the chosen list's title on the right.
Item {
    id: root
    objectName: "tasksWorkspace"

    TasksHome { id: home }
    TaskListsColumn {
        id: lists
        objectName: "tasksWorkspaceLists"
        width: 300
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
        highlightChoice: true
    }

    Rectangle {
        id: divider
        width: 1
        anchors { left: lists.right; top: parent.top; bottom: parent.bottom }
        color: AppColors.border
    }

    readonly property string chosenTitle: !home.hasChoice ? ""
        : home.chosenKind === TasksModel.Mine ? I18n.l.myWorkTitle
        : home.chosenKind === TasksModel.Personal ? I18n.l.workspacePersonal
        : home.chosenBoardName

    Item {
        anchors { left: divider.right; right: parent.right; top: parent.top; bottom: parent.bottom }
        EmptyState {
            objectName: "tasksEmpty"
            anchors.fill: parent
            icon: "task_alt"
            title: root.chosenTitle !== "" ? root.chosenTitle : I18n.l.todosTasks
        }
    }
}
