import QtQuick
import Sovra
import Sovra.Todos

// A task's files: open, add, remove.
Item {
    id: section
    /// The live task (a TodoItem).
    property var task
}
