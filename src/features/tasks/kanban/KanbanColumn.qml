import QtQuick
import Sovra
import Sovra.Tasks

// One status column of the kanban: a bar and a header in the status colour, the column's
// cards (a list over its own keyed model, 8 px apart) and the boxed add field at the end,
// made when first tapped (a painted stand-in shows it until then).
// On the wide layout a card can be dragged out of it, and it takes a dragged task of
// another status, lit in its colour while that task hovers over it.
Rectangle {
    id: column
    /// The kanban this column belongs to (its model, pickers and drag).
    required property Item host
    property int status: TasksModel.Todo // TasksModel.Status
    property bool wide: false
    /// The list of cards (the kanban's pull to refresh follows it).
    readonly property alias list: list
    readonly property bool highlighted: drop.containsDrag
    readonly property color statusColor: TaskTextsModel.statusColor(status, AppColors.isDark)
    /// Makes the add field (as a tap on it does) and gives it the keyboard; the field.
    function addField() {
        const footer = list.footerItem
        if (!footer)
            return null
        footer.editing = true
        return footer.field
    }

    objectName: "kanbanColumn-" + status
    radius: 12
    clip: true
    color: highlighted ? AppColors.withOpacity(statusColor, 10) : AppColors.surfaceSunken
    border.width: highlighted ? 1.2 : 0.5
    border.color: highlighted ? statusColor : AppColors.border

    KanbanColumnHeader {
        id: header
        objectName: "columnHeader"
        width: parent.width
        height: implicitHeight
        status: column.status
        count: list.count
        dark: AppColors.isDark
        texts: I18n.l
        textScale: ThemeEnv.textScale
    }

    ListView {
        id: list
        // A row that leaves hands the keyboard on to the next (RowFocus).
        RowFocus.kept: true
        objectName: "kanbanList-" + column.status
        y: header.height
        x: 8
        width: parent.width - 16
        height: parent.height - y
        spacing: 8
        cacheBuffer: 0
        model: column.host.columnModel(column.status)
        // The card takes its own taps and drags and follows what the kanban's cards share
        // (see KanbanCard and KanbanCardScope).
        delegate: KanbanCard {
            id: card
            required property int index
            // Untyped, a copy: a property of the record's type hands out a reference into the row,
            // which reads nothing once the row is gone, while flows started from the card keep it.
            required property var record
            width: list.width
            task: record
            scope: column.host.cardScope
            Accessible.role: Accessible.Button
            Accessible.name: title
            Accessible.onPressAction: column.host.cardTapped(card, card.task)
            Keys.onPressed: (event) => { event.accepted = ListKeys.step(list, card.index, event) }
        }
        onDraggingChanged: {
            if (dragging)
                column.host.pullTarget = list
        }
        // The add field: a painted stand-in until it is first used, then the field itself.
        footer: Item {
            id: foot
            property bool editing: false
            readonly property Item field: fieldLoader.item
            width: list.width
            height: 44 + 8 + 12
            KanbanAddHint {
                objectName: "kanbanAddHint-" + column.status
                visible: !foot.editing
                y: 8
                width: parent.width
                height: 44
                text: I18n.l.boardAddTask
                dark: AppColors.isDark
                textScale: ThemeEnv.textScale
                Accessible.role: Accessible.Button
                Accessible.name: text
                Accessible.onPressAction: foot.editing = true
                onActivated: foot.editing = true
            }
            Loader {
                id: fieldLoader
                active: foot.editing
                y: 8
                width: parent.width
                sourceComponent: TaskAddField {
                    objectName: "kanbanAdd-" + column.status
                    board: column.host.board
                    groupId: column.host.firstGroupId
                    status: column.status
                    stripColor: undefined
                    rowHeight: 44
                    outlined: true
                    Component.onCompleted: input.forceActiveFocus()
                }
            }
        }
    }

    DropArea {
        id: drop
        anchors.fill: parent
        enabled: column.wide
        keys: ["application/x-sovra-task"]
        onEntered: (drag) => { drag.accepted = column.host.accepts(column.status) }
        onDropped: (event) => {
            if (!column.host.accepts(column.status))
                return
            event.accept()
            column.host.dropOn(column, column.status)
        }
    }
}
