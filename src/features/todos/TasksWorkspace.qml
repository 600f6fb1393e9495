import QtQuick
import Sovra

// The wide tasks layout as a content view: for now the empty view of a workspace without
// tasks.
Item {
    objectName: "tasksWorkspace"

    EmptyState {
        objectName: "tasksEmpty"
        anchors.fill: parent
        icon: "task_alt"
        title: I18n.l.todosTasks
    }
}
