import QtQuick
import Sovra
import Sovra.Tasks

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

    // The load states, each made only while it shows: a board usually opens on its content.
    Loader {
        anchors.fill: parent
        active: boardModel.shown === TaskBoardModel.Loading
        sourceComponent: RowsSkeleton {
            objectName: "boardLoading"
            rows: 6
        }
    }
    Loader {
        anchors.fill: parent
        active: boardModel.shown === TaskBoardModel.ListFailed || boardModel.shown === TaskBoardModel.BoardsFailed
        sourceComponent: ErrorState {
            objectName: "boardError"
            error: boardModel.error
            onRetry: boardModel.retry()
        }
    }
    Loader {
        anchors.fill: parent
        active: boardModel.shown === TaskBoardModel.Vanished
        sourceComponent: EmptyState {
            objectName: "boardGone"
            icon: "view_kanban"
            title: I18n.l.boardGone
        }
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
