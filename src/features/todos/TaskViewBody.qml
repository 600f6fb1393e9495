import QtQuick
import Sovra
import Sovra.Todos

// The body of one task list: My work, the personal list or a board.
Item {
    id: body
    property int kind: TasksModel.Mine
    property double boardId: 0
}
