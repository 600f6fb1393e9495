import QtQuick
import Sovra
import Sovra.Tasks

// The workspace's navigation column: My work (with boards), the personal list, the boards'
// caption and rows with their open counts, New board for a manager, and the boards load's
// failure while no board is known. The rows are the workspace model's; a tap chooses a list.
Item {
    id: nav
    required property TasksWorkspaceModel workspace
    /// New board was tapped (`control` is its row).
    signal newBoardRequested(Item control)

    ListView {
        id: list
        objectName: "workspaceNav"
        anchors.fill: parent
        clip: true
        topMargin: 8
        bottomMargin: 8
        boundsBehavior: Flickable.StopAtBounds
        model: nav.workspace.navRows
        delegate: Loader {
            id: entry
            required property string key
            required property int kind
            required property string title
            required property string count
            required property double boardId
            required property bool selected

            width: ListView.view.width
            sourceComponent: kind === TasksWorkspaceModel.Caption ? caption
                           : kind === TasksWorkspaceModel.Error ? failure : row

            Component {
                id: row
                SettingsRow {
                    id: navRow
                    objectName: entry.kind === TasksWorkspaceModel.MyWork ? "navMyWork"
                              : entry.kind === TasksWorkspaceModel.Personal ? "navPersonal"
                              : entry.kind === TasksWorkspaceModel.NewBoard ? "navNewBoard"
                              : "navBoard_" + entry.boardId
                    title: entry.kind === TasksWorkspaceModel.MyWork ? I18n.l.myWorkTitle
                         : entry.kind === TasksWorkspaceModel.Personal ? I18n.l.workspacePersonal
                         : entry.kind === TasksWorkspaceModel.NewBoard ? I18n.l.workspaceNewBoard
                         : entry.title
                    icon: entry.kind === TasksWorkspaceModel.MyWork ? "assignment_ind"
                        : entry.kind === TasksWorkspaceModel.Personal ? "check_circle_outline"
                        : entry.kind === TasksWorkspaceModel.NewBoard ? "add" : "view_kanban"
                    value: entry.count
                    selected: entry.selected
                    chevron: false
                    onTap: {
                        switch (entry.kind) {
                        case TasksWorkspaceModel.MyWork: nav.workspace.select(TasksModel.Mine); break
                        case TasksWorkspaceModel.Personal: nav.workspace.select(TasksModel.Personal); break
                        case TasksWorkspaceModel.Board: nav.workspace.select(TasksModel.Board, entry.boardId); break
                        case TasksWorkspaceModel.NewBoard: nav.newBoardRequested(navRow); break
                        }
                    }
                }
            }
            Component {
                id: caption
                SectionHeader {
                    objectName: "navCaption"
                    title: I18n.l.workspaceBoards
                    topSpace: 16
                }
            }
            Component {
                id: failure
                Item {
                    implicitHeight: banner.implicitHeight + 32
                    ErrorBanner {
                        id: banner
                        objectName: "navError"
                        x: 16
                        y: 16
                        width: parent.width - 32
                        tone: "danger"
                        message: entry.title
                    }
                }
            }
        }
    }
}
