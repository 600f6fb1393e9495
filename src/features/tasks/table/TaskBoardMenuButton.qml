import QtQuick
import Sovra
import Sovra.Tasks

// The board menu of a manager: rename, new group, delete. `deleted()` follows only a
// deletion the service accepted, so that the host leaves the board; a refused one shows its
// message and leaves the host where it is.
Item {
    id: menuButton
    /// The board (a TaskBoard).
    // Undefined while the board is unknown: no QML type holds a TaskBoard or undefined.
    property var board
    signal deleted()

    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight

    /// The pickers and dialogs the menu opens (for tests).
    readonly property alias pickers: pickers
    readonly property alias menu: menu

    TaskBoardActionsModel { id: actions }
    TaskBoardFlows { id: flows; pickers: pickers; actions: actions }

    SovraIconButton {
        id: button
        objectName: "boardMenuButton"
        iconName: "more_vert"
        tooltip: menuButton.board ? menuButton.board.name : ""
        onClicked: menu.popup(button, 0, button.height)
    }

    SovraMenu {
        id: menu
        objectName: "boardMenu"
        SovraMenuItem {
            objectName: "boardMenuRename"
            text: I18n.l.boardRename
            contentItem: MenuRow { iconName: "edit"; text: I18n.l.boardRename }
            onTriggered: flows.renameBoard(button, menuButton.board)
        }
        SovraMenuItem {
            objectName: "boardMenuGroup"
            text: I18n.l.boardNewGroup
            contentItem: MenuRow { iconName: "add"; text: I18n.l.boardNewGroup }
            onTriggered: flows.newTaskGroup(button, menuButton.board)
        }
        SovraMenuItem {
            objectName: "boardMenuDelete"
            text: I18n.l.boardDelete
            contentItem: MenuRow { iconName: "delete_outline"; text: I18n.l.boardDelete; danger: true }
            onTriggered: flows.deleteBoard(button, menuButton.board, function () { menuButton.deleted() })
        }
    }

    TaskPickers { id: pickers }
}
