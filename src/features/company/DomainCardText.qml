import QtQuick

// One text of a domain card; the card's face styles, fills and places it.
Text {
    textFormat: Text.PlainText
    elide: Text.ElideRight
}
