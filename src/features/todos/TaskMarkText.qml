import QtQuick

// The count of a mark (notes, checklist, files) on a kanban card or a wide table row: made by
// the card or row (KanbanCard, TaskTableRow) the first time it shows that mark, then written
// and placed by it without bindings.
Text {
    textFormat: Text.PlainText
    lineHeightMode: Text.FixedHeight
}
