import QtQuick

// One text of a domain card, declared by DomainCard.qml; the card's face styles, fills and
// places it (hidden while empty).
Text {
    visible: false
    textFormat: Text.PlainText
    elide: Text.ElideRight
}
