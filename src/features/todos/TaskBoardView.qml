import QtQuick
import Sovra
import Sovra.Todos

// A shared board: its table or its kanban, as the board mode says, with its load states.
Item {
    id: view
    property double boardId: 0
}
