import QtQuick

// The tooltip of a painted row's part (a RowIconButton's, a mark's): made by the part while
// the pointer is on it, over the part.
Item {
    objectName: "rowIconTip"
    property string text

    anchors.fill: parent

    SovraToolTip {
        visible: true
        text: parent.text
    }
}
