import QtQuick
import QtQuick.Window
import Sovra
import Sovra.Tasks

// The window that board-shots photographs: a board's view with the mode switch and the board
// menu above it, in the palette `mode`.
Window {
    id: win
    property string mode: "light"
    property double boardId: 0
    property var board

    width: 1200
    height: 800
    visible: true
    title: "Sovra board"
    color: AppColors.background

    Component.onCompleted: ThemeEnv.animationsEnabled = false

    AppColorsScope { mode: win.mode }

    Item {
        id: head
        width: parent.width
        height: 56
        StyledText {
            x: 24
            anchors.verticalCenter: parent.verticalCenter
            textStyle: AppTypography.navTitle
            text: win.board ? win.board.name : ""
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            TaskBoardModeSwitch { anchors.verticalCenter: parent.verticalCenter; compact: win.width < 720 }
            TaskBoardMenuButton { anchors.verticalCenter: parent.verticalCenter; board: win.board }
        }
    }
    TaskBoardView {
        y: head.height
        width: parent.width
        height: parent.height - y
        boardId: win.boardId
    }
}
