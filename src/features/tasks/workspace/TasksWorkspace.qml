import QtQuick
import Sovra
import Sovra.Tasks

// The tasks of a wide window: the navigation column (My work, the personal list, the
// boards, New board) beside the shown list with its header. Which list shows is
// `TasksWorkspaceModel`'s (the stored choice, resolved against the tasks state); the body of
// a list is made anew whenever the shown list changes.
Rectangle {
    id: root
    objectName: "tasksWorkspace"
    color: AppColors.background

    readonly property alias workspace: ws

    TasksWorkspaceModel { id: ws }
    TaskForms { id: forms }

    TaskWorkspaceNav {
        id: nav
        width: 248
        height: parent.height
        workspace: ws
        onNewBoardRequested: (control) => forms.newBoard(control, function (board) {
            if (board)
                ws.select(TasksModel.Board, board.id)
        })
    }
    Rectangle {
        x: nav.width
        width: 0.5
        height: parent.height
        color: AppColors.border
    }

    Item {
        id: content
        x: nav.width + 0.5
        width: parent.width - x
        height: parent.height

        RowsSkeleton {
            objectName: "workspaceLoading"
            visible: !ws.hasView
            rows: 6
        }

        TaskWorkspaceHeader {
            id: header
            visible: ws.hasView
            width: parent.width
            workspace: ws
            onNewTaskRequested: (control) => forms.edit(control, undefined, ws.kind, ws.boardId)
        }
        AppDivider {
            id: divider
            visible: ws.hasView
            anchors.top: header.bottom
            width: parent.width
        }
        Item {
            id: bodySlot
            anchors.top: divider.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            clip: true

            // One body per shown list: the values are the delegate's own, so a body never
            // turns into another list's before it goes.
            Repeater {
                id: bodies
                model: ws.hasView ? [{ key: ws.viewKey, kind: ws.kind, boardId: ws.boardId }] : []
                delegate: TaskViewBody {
                    // A plain object: the shown list's key and kind.
                    required property var modelData
                    objectName: "workspaceBody"
                    width: bodySlot.width
                    height: bodySlot.height
                    kind: modelData.kind
                    boardId: modelData.boardId
                }
            }
        }
    }
}
