import QtQuick
import Sovra
import Sovra.Todos

// A task's updates: the thread and the field that adds one.
Item {
    id: section
    property double taskId: 0
}
