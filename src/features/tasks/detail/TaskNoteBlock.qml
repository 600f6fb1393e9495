import QtQuick
import Sovra

// A task's note as a block of body text, 16 px from the sides.
Item {
    id: block
    property string text: ""

    implicitWidth: 360
    implicitHeight: note.implicitHeight

    StyledText {
        id: note
        objectName: "noteText"
        x: 16
        width: block.width - 32
        textStyle: AppTypography.body
        text: block.text
        wrapMode: Text.Wrap
    }
}
