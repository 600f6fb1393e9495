import QtQuick
import Sovra

// The narrow tasks home as a content view: My work, the personal list and the boards with
// their open tasks.
Item {
    objectName: "todosScreen"

    TaskListsColumn {
        objectName: "todosLists"
        anchors.fill: parent
    }
}
