import QtQuick
import Sovra
import Sovra.More

// A session of the security page: the device's glyph, the device as the title, the second
// line ("This device", the address, how long ago it was used) and, on every row but this
// device's, a button that closes the session (`closeRequested`), disabled while its request
// runs. The page shows a row for every session, so the row's base (SessionRowFrame) styles
// and places everything and the button makes its tooltip on the first hover only; the
// texts and glyphs are declared here without bindings of their own.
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
    SessionCloseButton {
        id: closeButton
        objectName: "closeSession"
        iconText: closeIcon
        Accessible.role: Accessible.Button
        Accessible.name: I18n.l.secCloseSession
        Accessible.onPressAction: closeButton.clicked()

        Text {
            id: closeIcon
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            Accessible.ignored: true
        }
    }
}
