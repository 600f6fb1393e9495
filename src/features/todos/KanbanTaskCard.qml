import QtQuick
import Sovra
import Sovra.Todos

// A task card of the kanban. KanbanCard (on the core row frame) works out what the card
// shows, paints its frame, the group's dot, the avatars and the marks' icons, takes the
// taps and drags, and writes and places the texts declared here without bindings: the
// group's name, the title (at most three lines, the last cut with an ellipsis) and the due
// date; the marks' counts (TaskMarkText) only for the cards that show them. Its styles are the kanban's one KanbanCardStyles.
KanbanCard {
    id: card

    titleLabel: titleLabel
    groupLabel: groupLabel
    dueLabel: dueLabel

    Text {
        id: groupLabel
        objectName: "cardGroup"
        textFormat: Text.PlainText
        lineHeightMode: Text.FixedHeight
        lineHeight: 16
        elide: Text.ElideRight
    }
    Text {
        id: titleLabel
        objectName: "cardTitle"
        textFormat: Text.PlainText
        lineHeightMode: Text.FixedHeight
        wrapMode: Text.Wrap
        maximumLineCount: 3
        elide: Text.ElideRight
    }
    Text {
        id: dueLabel
        objectName: "cardDue"
        textFormat: Text.PlainText
        lineHeightMode: Text.FixedHeight
        lineHeight: 20
    }
}
