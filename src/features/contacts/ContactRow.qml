import QtQuick
import Sovra
import Sovra.Contacts

// One contact of the address book: the avatar (48), the name (the address when the name is
// empty) and the address with the role, both on one line; a building mark for a contact the
// company shares, and a button that writes to the contact. A tap asks to edit the contact
// (`editRequested`), except for a shared one, whose row does nothing on a tap; the button
// asks to write (`writeRequested`).
//
// A list makes and drops many rows while the filter is typed, so the row's base
// (ContactRowFrame on the core RowFrame, with `info`, `shared` and both signals) draws the
// ink, the divider, the avatar and the mark, places everything, and makes the tooltip on
// the first hover only; the two texts and the write button are declared here, without
// bindings of their own.
ContactRowFrame {
    id: row

    styles: ContactRowStyles
    titleText: title
    subtitleText: subtitle
    writeButton: writeButton

    Accessible.role: Accessible.ListItem
    Accessible.name: row.title
    Accessible.onPressAction: row.press()

    Text {
        id: title
        objectName: "title"
        textFormat: Text.PlainText
        lineHeightMode: Text.FixedHeight
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    Text {
        id: subtitle
        objectName: "subtitle"
        textFormat: Text.PlainText
        lineHeightMode: Text.FixedHeight
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    RowIconButton {
        id: writeButton
        objectName: "writeButton"
        iconName: "edit_outlined"
        Accessible.role: Accessible.Button
        Accessible.name: I18n.l.contactsWrite
        Accessible.onPressAction: writeButton.press()
    }
}
