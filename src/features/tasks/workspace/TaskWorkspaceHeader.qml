import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Tasks

// The header of the workspace's shown list: its title; for a board the mode switch; always
// Refresh; the board menu where the user manages the board; New task for every list but My
// work. The board controls are the board view's, made only while a board is shown.
Item {
    id: header
    required property TasksWorkspaceModel workspace
    /// New task was tapped (`control` is the button).
    signal newTaskRequested(Item control)

    readonly property bool isBoard: workspace.board !== undefined
    readonly property bool isMine: workspace.kind === TasksModel.Mine

    implicitHeight: Math.max(title.implicitHeight, 44) + 24

    Row {
        id: actions
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0

        Loader {
            id: modeSwitch
            objectName: "headerModeSwitch"
            active: header.isBoard
            visible: active
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: Component {
                TaskBoardModeSwitch { compact: false }
            }
        }
        Item {
            visible: modeSwitch.active
            width: 8
            height: 1
        }
        SovraIconButton {
            objectName: "headerRefresh"
            anchors.verticalCenter: parent.verticalCenter
            iconName: "refresh"
            tooltip: I18n.l.workspaceRefresh
            onClicked: header.workspace.refresh()
        }
        Loader {
            id: boardMenu
            objectName: "headerBoardMenu"
            active: header.isBoard && header.workspace.managesBoard
            visible: active
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: Component {
                TaskBoardMenuButton {
                    board: header.workspace.board
                    // Only after a successful delete: the default list shows instead.
                    onDeleted: header.workspace.clearSelection()
                }
            }
        }
        Item {
            visible: newTask.visible
            width: 8
            height: 1
        }
        T.Button {
            id: newTask
            objectName: "headerNewTask"
            visible: !header.isMine
            anchors.verticalCenter: parent.verticalCenter
            text: I18n.l.workspaceNewTask
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            implicitHeight: 40
            leftPadding: 16
            rightPadding: 18
            hoverEnabled: true
            Accessible.name: text
            onClicked: header.newTaskRequested(newTask)

            contentItem: Row {
                spacing: 6
                AppIcon {
                    name: "add"
                    size: 18
                    color: Theme.filledForeground
                    anchors.verticalCenter: parent.verticalCenter
                }
                StyledText {
                    textStyle: AppTypography.adjust(AppTypography.buttonLabel, { size: 14.5 })
                    text: newTask.text
                    color: Theme.filledForeground
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            background: Rectangle {
                radius: Theme.filledRadius
                color: Theme.filledBackground
                clip: true
                Ink {
                    radius: parent.radius
                    hovered: newTask.hovered
                    focused: newTask.visualFocus
                    pressed: newTask.down
                }
            }
        }
    }

    StyledText {
        id: title
        objectName: "headerTitle"
        x: 24
        width: actions.x - x - 12
        anchors.verticalCenter: parent.verticalCenter
        textStyle: AppTypography.sectionTitle
        text: header.isBoard ? header.workspace.boardName
            : header.isMine ? I18n.l.myWorkTitle : I18n.l.workspacePersonal
        maximumLineCount: 1
        elide: Text.ElideRight
    }
}
