import QtQuick
import Sovra.Mail

// A mail row's file chips, up to three, then "+N" for the files beyond them; the row
// makes this part only while its message has files. The chips scroll sideways when they
// do not fit.
Flickable {
    id: chipsFlick
    objectName: "chips"
    required property MailRowFrame row
    width: parent ? parent.width : 0
    height: 8 + chipRow.height
    topMargin: 8
    contentWidth: chipRow.width
    contentHeight: chipRow.height
    flickableDirection: Flickable.HorizontalFlick
    interactive: contentWidth > width
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    MailFileChipRow {
        id: chipRow
        objectName: "chipRow"
        row: chipsFlick.row
    }
}
