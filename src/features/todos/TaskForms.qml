import QtQuick
import Sovra
import Sovra.Todos

// The task form and the new-board flow, for the views that offer them.
//   newBoard(control, onCreated)        onCreated(TaskBoard) after a board was made
//   edit(control, task, kind, boardId)  task undefined: a new task of that list
Item {
    id: forms
    function newBoard(control, onCreated) {}
    function edit(control, task, kind, boardId) {}
}
