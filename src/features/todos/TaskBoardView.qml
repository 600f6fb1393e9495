import QtQuick
import Sovra
import Sovra.Todos

// A shared board: its table or its kanban, as the board mode says, with its load states.
// It loads the board's list once made and again for every other `boardId`.
Item {
    id: view
    property double boardId: 0

    readonly property alias model: boardModel
    readonly property int shown: boardModel.shown

    TaskBoardModel {
        id: boardModel
        boardId: view.boardId
    }

    RowsSkeleton {
        objectName: "boardLoading"
        visible: boardModel.shown === TaskBoardModel.Loading
        anchors.fill: parent
        rows: 6
    }
    ErrorState {
        objectName: "boardError"
        visible: boardModel.shown === TaskBoardModel.ListFailed || boardModel.shown === TaskBoardModel.BoardsFailed
        anchors.fill: parent
        error: boardModel.error
        onRetry: boardModel.retry()
    }
    EmptyState {
        objectName: "boardGone"
        visible: boardModel.shown === TaskBoardModel.Vanished
        anchors.fill: parent
        icon: "view_kanban"
        title: I18n.l.boardGone
    }
    Loader {
        id: content
        objectName: "boardContent"
        anchors.fill: parent
        active: boardModel.shown === TaskBoardModel.Content
        sourceComponent: boardModel.mode === TaskBoardModeModel.Kanban ? kanban : table
    }
    Component {
        id: table
        BoardTable { objectName: "boardTable"; boardId: view.boardId }
    }
    Component {
        id: kanban
        BoardKanban { objectName: "boardKanban"; boardId: view.boardId }
    }
}
