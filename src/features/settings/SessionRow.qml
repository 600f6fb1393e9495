import QtQuick
import Sovra
import Sovra.Settings

// A session of the security page: the device's glyph, the device as the title, the second
// line ("This device", the address, how long ago it was used) and, on every row but this
// device's, a button that closes the session (`closeRequested`), disabled while its request
// runs. The page shows a row for every session, so the row's base (SessionRowFrame on the
// core RowFrame) styles and places everything and the button makes its tooltip on the first
// hover only; the texts, the glyph and the button are declared here without bindings of
// their own. The close buttons make a list for the keyboard: the arrow keys, Home and End
// move among them (ListKeys).
SessionRowFrame {
    id: row

    glyphText: glyph
    titleText: title
    subtitleText: subtitle
    closeButton: closeButton

    Accessible.role: Accessible.ListItem
    Accessible.name: row.title + (row.subtitle !== "" ? ", " + row.subtitle : "")

    Text {
        id: glyph
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        Accessible.ignored: true
    }
    Text {
        id: title
        objectName: "rowTitle"
        textFormat: Text.PlainText
        lineHeightMode: Text.FixedHeight
        elide: Text.ElideRight
    }
    Text {
        id: subtitle
        objectName: "rowSubtitle"
        textFormat: Text.PlainText
        lineHeightMode: Text.FixedHeight
        elide: Text.ElideRight
    }
    RowIconButton {
        id: closeButton
        objectName: "closeSession"
        iconName: "logout"
        tone: RowIconButton.Danger
        toolTip: I18n.l.secCloseSession
        iconText: closeIcon
        Accessible.role: Accessible.Button
        Accessible.name: I18n.l.secCloseSession
        Accessible.onPressAction: closeButton.press()
        Keys.onPressed: (event) => { event.accepted = ListKeys.stepAmong(row.parent, event) }

        Text {
            id: closeIcon
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            Accessible.ignored: true
        }
    }
}
