import QtQuick
import Sovra
import Sovra.Todos

// A board as four status columns.
Item {
    id: kanban
    property double boardId: 0
}
