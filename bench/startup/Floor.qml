import QtQuick
import QtQuick.Window

// The floor of the start-up benchmark: a window of the client's size with 120 text rows in
// a ListView, the least a Qt Quick program can put on screen for a list of mail.
Window {
    width: 1200
    height: 800
    visible: true
    color: "#101418"

    ListView {
        objectName: "rows"
        anchors.fill: parent
        model: 120
        delegate: Text {
            required property int index
            width: ListView.view.width
            height: 96
            leftPadding: 16
            verticalAlignment: Text.AlignVCenter
            color: "#E6E9EC"
            font.pixelSize: 15
            text: "Kept from the last visit " + (index + 1) + " · Leyla Əliyeva"
        }
    }
}
