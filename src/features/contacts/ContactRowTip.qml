import QtQuick
import Sovra

// The tooltip of a contact row's hovered part, the shared mark's or the write button's:
// made by the row (ContactRowFrame) while the pointer is on the part, over the part.
Item {
    objectName: "rowTip"
    /// True: the shared mark's text, else the write button's.
    property bool mark: false

    anchors.fill: parent

    SovraToolTip {
        visible: true
        text: parent.mark ? I18n.l.contactsFromDirectory : I18n.l.contactsWrite
    }
}
