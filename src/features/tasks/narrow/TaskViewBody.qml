import QtQuick
import Sovra
import Sovra.Tasks

// The body of one task list: My work, the personal list or a board. Only the body of the
// list shown is made.
Item {
    id: body
    property int kind: TasksModel.Mine
    property double boardId: 0
    /// The view shown (for tests and hosts).
    readonly property Item content: loader.item

    Loader {
        id: loader
        anchors.fill: parent
        sourceComponent: body.kind === TasksModel.Mine ? myWork
                       : body.kind === TasksModel.Personal ? personal
                       : board
    }
    Component {
        id: myWork
        MyWorkView {}
    }
    Component {
        id: personal
        PersonalTaskList {}
    }
    Component {
        id: board
        TaskBoardView { boardId: body.boardId }
    }
}
