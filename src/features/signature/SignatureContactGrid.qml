import QtQuick
import Sovra
import Sovra.Signature

// The contacts of the `pro` signature two to a row: each cell a painted icon (18·k), 8·k
// of space and the text on one line, cut with an ellipsis; the two cells share the width
// and are 24·k apart; an odd last contact has a row of its own.
Column {
    id: grid

    /// [{icon, text, link}], as `SignatureFields.contactList` gives them.
    // A plain list of maps (callers and tests also pass JS objects), so no record type.
    property var contacts: []
    property real k: 1
    property color accent: "#16A45F"
    property string family: ""

    readonly property real gap: 24 * k
    readonly property real cellWidth: (width - gap) / 2
    /// The width at which no text is cut.
    readonly property real naturalWidth: {
        var widest = 0
        for (var i = 0; i < contacts.length; ++i)
            widest = Math.max(widest, metrics.advanceWidth(contacts[i].text))
        return 2 * (widest + 26 * k) + gap
    }

    FontMetrics {
        id: metrics
        font: Qt.font({ family: grid.family, pointSize: 13 * grid.k * ThemeEnv.pointsPerPixel })
    }

    Repeater {
        model: Math.ceil(grid.contacts.length / 2)
        Item {
            id: gridRow
            objectName: "gridRow"
            readonly property int row: index
            width: grid.width
            height: 24 * grid.k
            Repeater {
                model: grid.contacts.slice(gridRow.row * 2, gridRow.row * 2 + 2)
                Row {
                    objectName: "gridCell"
                    x: index * (grid.cellWidth + grid.gap)
                    y: 3 * grid.k
                    width: grid.cellWidth
                    height: 18 * grid.k
                    spacing: 8 * grid.k
                    SignatureIconWidget {
                        icon: modelData.icon
                        size: 18 * grid.k
                        width: size
                        height: size
                        color: grid.accent
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.max(0, grid.cellWidth - 26 * grid.k)
                        textFormat: Text.PlainText
                        color: "#0B1F17"
                        font.family: grid.family
                        font.pointSize: 13 * grid.k * ThemeEnv.pointsPerPixel
                        lineHeightMode: Text.FixedHeight
                        lineHeight: 13 * grid.k * 1.3
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        text: modelData.text
                    }
                }
            }
        }
    }
}
