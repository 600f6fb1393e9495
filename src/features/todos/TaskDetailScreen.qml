import QtQuick
import Sovra
import Sovra.Todos

// One task with everything it has, as a page or as a side panel.
Item {
    id: detail
    property double taskId: 0
    /// The list it was opened from.
    property int kind: TasksModel.Mine
    property double boardId: 0
    property bool asPanel: false
    signal closeRequested()
}
