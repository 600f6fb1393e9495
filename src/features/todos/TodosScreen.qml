import QtQuick
import Sovra

// The narrow tasks home as a content view: for now the empty view of a list without tasks.
Item {
    objectName: "todosScreen"

    EmptyState {
        objectName: "todosEmpty"
        anchors.fill: parent
        icon: "task_alt"
        title: I18n.l.todosTasks
    }
}
