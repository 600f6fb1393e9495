import QtQuick
import Sovra
import Sovra.Todos

// The task lists of the signed-in user: My work, the personal list and the boards, each
// with its number of open tasks. `chosen` marks a row; `picked` tells which row was tapped.
Item {
    id: root
    property bool highlightChoice: false
    signal picked(int kind, real boardId)

    TasksModel {
        id: mine
        objectName: "tasksMineModel"
        kind: TasksModel.Mine
        Component.onCompleted: if (!loaded && !fetching) load()
    }
    TasksHome { id: home }

    function countText(value) {
        return value === undefined || value === null ? "" : String(value)
    }

    RowsSkeleton {
        objectName: "tasksListsLoading"
        visible: mine.boardsLoading && mine.boards.length === 0 && mine.boardsError === undefined
        anchors.fill: parent
        rows: 6
    }

    ErrorState {
        objectName: "tasksListsError"
        visible: !mine.boardsLoading && mine.boardsError !== undefined && mine.boards.length === 0
        anchors.fill: parent
        error: mine.boardsError
        onRetry: mine.loadBoards()
    }

    ListView {
        id: list
        objectName: "tasksLists"
        anchors.fill: parent
        clip: true
        visible: !(mine.boardsLoading && mine.boards.length === 0) && !(mine.boardsError !== undefined && mine.boards.length === 0)
        model: mine.boards
        header: Column {
            width: list.width
            ListRow {
                objectName: "tasksMyWork"
                width: parent.width
                text: I18n.l.myWorkTitle
                iconName: "assignment_ind"
                count: root.countText(home.myWorkOpen)
                chosen: root.highlightChoice && home.hasChoice && home.chosenKind === TasksModel.Mine
                onClicked: { home.choose(TasksModel.Mine, 0); root.picked(TasksModel.Mine, 0) }
            }
            ListRow {
                objectName: "tasksPersonal"
                width: parent.width
                text: I18n.l.workspacePersonal
                iconName: "person"
                count: root.countText(mine.personalOpen)
                chosen: root.highlightChoice && home.hasChoice && home.chosenKind === TasksModel.Personal
                onClicked: { home.choose(TasksModel.Personal, 0); root.picked(TasksModel.Personal, 0) }
            }
            SectionHeader {
                visible: mine.boards.length > 0
                width: parent.width
                title: I18n.l.workspaceBoards
            }
        }
        delegate: ListRow {
            required property var modelData
            objectName: "tasksBoard_" + modelData.id
            width: list.width
            text: modelData.name
            subtitle: modelData.domain
            iconName: "dashboard"
            count: root.countText(modelData.openCount)
            chosen: root.highlightChoice && home.hasChoice && home.chosenKind === TasksModel.Board
                    && home.chosenBoardId === modelData.id
            onClicked: { home.choose(TasksModel.Board, modelData.id); root.picked(TasksModel.Board, modelData.id) }
        }
    }

    component ListRow: SovraListTile {
        id: row
        property string count: ""
        property bool chosen: false
        trailing: StyledText {
            textStyle: AppTypography.meta
            text: row.count
        }
        Rectangle {
            anchors.fill: parent
            z: -1
            visible: row.chosen
            color: AppColors.accent
            opacity: 0.12
        }
    }
}
