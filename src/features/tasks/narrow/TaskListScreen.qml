import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Tasks

// A full page with one task list: My work, the personal list or a board. A board's page
// carries the board's current name while the state lists it (else the title it was opened
// with), its menu for a user who manages it (the page goes back once the board is deleted
// from there), and the table/kanban switch above its body. Every list but My work has a
// button for a new task of that list.
Rectangle {
    id: page
    objectName: "taskListScreen"
    AccountBound.closes: true

    property int kind: TasksModel.Personal
    property double boardId: 0
    /// The title used while the list is no board the state lists.
    property string title: ""
    /// The stack this page is on, where the detail and further pages go.
    property Item stack: T.StackView.view
    TaskScope.stack: stack

    readonly property bool isBoard: kind === TasksModel.Board
    /// The board as the state lists it, or undefined.
    // No QML type holds a TaskBoard or undefined.
    readonly property var board: pageModel.board
    readonly property bool listed: pageModel.listed
    readonly property alias body: body
    readonly property alias forms: forms

    color: AppColors.background

    TaskListScreenModel {
        id: pageModel
        boardId: page.isBoard ? page.boardId : 0
        onBoardChanged: if (manages) page._menuMade = true
    }
    // The menu, once made, stays until the page goes: a deletion it runs ends after the board
    // has left the state, and its answer must still reach this page.
    property bool _menuMade: false
    Component.onCompleted: if (pageModel.manages) _menuMade = true
    TaskForms { id: forms }

    function back() {
        const view = page.T.StackView.view
        if (view && view.currentItem === page)
            view.pop()
    }
    function newTask(control) {
        forms.edit(control, undefined, page.kind, page.boardId)
    }

    // The page has the focus when it comes (Escape reaches it from anything inside).
    focus: true
    Keys.onEscapePressed: back()

    SovraAppBar {
        id: bar
        objectName: "listAppBar"
        width: parent.width
        title: page.listed ? page.board.name : page.title
        leadingIcon: page.T.StackView.view ? "arrow_back_rounded" : ""
        leadingTooltip: I18n.l.commonBack
        onLeadingClicked: page.back()

        Loader {
            id: menuSlot
            objectName: "boardMenuSlot"
            active: page._menuMade
            visible: pageModel.manages
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            sourceComponent: Component {
                TaskBoardMenuButton {
                    board: page.board
                    onDeleted: page.back()
                }
            }
        }
    }

    TaskBoardModeSwitch {
        id: modeSwitch
        objectName: "modeSwitch"
        visible: page.isBoard
        compact: true
        anchors.top: bar.bottom
        width: parent.width
        height: visible ? implicitHeight : 0
    }

    TaskViewBody {
        id: body
        objectName: "listBody"
        anchors.top: modeSwitch.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        kind: page.kind
        boardId: page.boardId
    }

    SovraFab {
        id: fab
        objectName: "newTaskButton"
        visible: page.kind !== TasksModel.Mine
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        iconName: "add"
        tooltip: I18n.l.workspaceNewTask
        onClicked: page.newTask(fab)
    }
}
