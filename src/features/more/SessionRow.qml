import QtQuick
import Sovra
import Sovra.More

// A session of the security page: the device's glyph, the device as the title, the second
// line ("This device", the address, how long ago it was used) and, on every row but this
// device's, a button that closes the session (`closeRequested`), disabled while its request
// runs. The page shows a row for every session, so the row's base (SessionRowFrame on the
// core RowFrame) styles and places everything and the button makes its tooltip on the first
// hover only; the texts, the glyph and the button are declared here without bindings of
// their own. The close buttons make a list for the keyboard: the arrow keys, Home and End
// move among them.
SessionRowFrame {
    id: row

    glyphText: glyph
    titleText: title
    subtitleText: subtitle
    closeButton: closeButton

    Accessible.role: Accessible.ListItem
    Accessible.name: row.title + (row.subtitle !== "" ? ", " + row.subtitle : "")

    /// Puts the keyboard on the close button `step` rows away among the rows that have one
    /// (±Infinity: the first or the last), staying at the ends.
    function focusButton(step) {
        const rows = []
        const all = row.parent ? row.parent.children : []
        for (let i = 0; i < all.length; ++i) {
            const b = all[i].closeButton
            if (b && b.visible && b.enabled)
                rows.push(all[i])
        }
        rows.sort(function (a, b) { return a.y - b.y })
        const at = rows.indexOf(row)
        const to = Math.max(0, Math.min(rows.length - 1, step === Infinity ? rows.length - 1
                                                         : step === -Infinity ? 0 : at + step))
        if (rows.length > 0)
            rows[to].closeButton.forceActiveFocus(Qt.TabFocusReason)
    }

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
        Keys.onUpPressed: row.focusButton(-1)
        Keys.onDownPressed: row.focusButton(1)
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Home || event.key === Qt.Key_End) {
                row.focusButton(event.key === Qt.Key_Home ? -Infinity : Infinity)
                event.accepted = true
            }
        }

        Text {
            id: closeIcon
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            Accessible.ignored: true
        }
    }
}
