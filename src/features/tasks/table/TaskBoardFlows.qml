import QtQuick
import Sovra
import Sovra.Tasks

// The board and group flows the board menu and the table share: each asks with the pickers
// at the control, then runs the action with its refusal on the nearest snack bar. A control
// that has left the window by the time the answer comes starts nothing.
QtObject {
    id: flows
    required property TaskPickers pickers
    required property TaskBoardActionsModel actions

    function _inTree(control) {
        return control !== null && control.Window.window !== null
    }

    /// Asks for a group name and adds the group in the next free palette colour.
    function newTaskGroup(control, board, done) {
        pickers.askTaskName(control, I18n.l.boardGroupNameHint, I18n.l.boardNewGroup, [], "", function (answer) {
            if (answer === undefined || !flows._inTree(control))
                return done ? done(undefined) : undefined
            pickers.runTaskAction(control, actions.addGroup(board, answer.name), done)
        })
    }
    function renameBoard(control, board, done) {
        pickers.askTaskName(control, I18n.l.boardNameHint, I18n.l.boardRename, [], board.name, function (answer) {
            if (answer === undefined || !flows._inTree(control))
                return done ? done(undefined) : undefined
            pickers.runTaskAction(control, actions.renameBoard(board, answer.name), done)
        })
    }
    /// `onDeleted` runs only once the service has deleted the board.
    function deleteBoard(control, board, onDeleted) {
        pickers.confirmTaskAction(control, I18n.l.boardDeleteMessage, I18n.l.boardDeleteTitle(board.name), function (yes) {
            if (!yes || !flows._inTree(control))
                return
            pickers.runTaskAction(control, actions.deleteBoard(board), function (result) {
                if (result.ok && onDeleted)
                    onDeleted()
            })
        })
    }
    function renameGroup(control, group, done) {
        pickers.askTaskName(control, I18n.l.boardGroupNameHint, I18n.l.boardRename, [], group.name, function (answer) {
            if (answer === undefined || !flows._inTree(control))
                return done ? done(undefined) : undefined
            pickers.runTaskAction(control, actions.renameGroup(group, answer.name), done)
        })
    }
    function recolorGroup(control, group, done) {
        pickers.pickGroupColor(control, group.color, function (colour) {
            if (colour === undefined || !flows._inTree(control))
                return done ? done(undefined) : undefined
            pickers.runTaskAction(control, actions.recolorGroup(group, colour), done)
        })
    }
    function deleteGroup(control, group, done) {
        pickers.confirmTaskAction(control, I18n.l.boardDeleteGroupMessage, I18n.l.boardDeleteGroupTitle(group.name), function (yes) {
            if (!yes || !flows._inTree(control))
                return done ? done(undefined) : undefined
            pickers.runTaskAction(control, actions.deleteGroup(group), done)
        })
    }
}
