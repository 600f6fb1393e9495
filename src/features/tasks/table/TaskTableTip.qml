import QtQuick
import Sovra

// The tooltip of a table row's avatars, naming every assignee: made by the row
// (TaskTableRow) while the pointer is on the avatars, over them.
Item {
    objectName: "rowTip"
    property string text

    SovraToolTip {
        visible: true
        text: parent.text
    }
}
