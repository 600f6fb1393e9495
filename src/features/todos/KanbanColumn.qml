import QtQuick
import Sovra
import Sovra.Todos

// One status column of the kanban: a bar and a header in the status colour, the column's
// cards (a list over its own keyed model, 8 px apart) and the boxed add field at the end.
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
    readonly property color statusColor: TaskTexts.statusColor(status, AppColors.isDark)

    objectName: "kanbanColumn-" + status
    radius: 12
    clip: true
    color: highlighted ? AppColors.withOpacity(statusColor, 10) : AppColors.surfaceSunken
    border.width: highlighted ? 1.2 : 0.5
    border.color: highlighted ? statusColor : AppColors.border

    Rectangle {
        id: bar
        width: parent.width
        height: 3
        color: column.statusColor
    }
    Item {
        id: header
        y: bar.height
        x: 12
        width: parent.width - 24
        height: 40
        TaskDot {
            id: dot
            size: 10
            color: column.statusColor
            anchors.verticalCenter: parent.verticalCenter
        }
        StyledText {
            objectName: "columnLabel"
            x: dot.width + 8
            width: parent.width - x - count.width - 8
            anchors.verticalCenter: parent.verticalCenter
            textStyle: AppTypography.adjust(AppTypography.rowTitle, { size: 14, weight: 700 })
            text: TaskTexts.statusLabel(column.status, I18n.l)
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        StyledText {
            id: count
            objectName: "columnCount"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            textStyle: AppTypography.meta
            text: String(list.count)
        }
    }

    ListView {
        id: list
        objectName: "kanbanList-" + column.status
        y: header.y + header.height
        x: 8
        width: parent.width - 16
        height: parent.height - y
        spacing: 8
        cacheBuffer: 0
        model: column.host.columnModel(column.status)
        delegate: Item {
            id: entry
            required property var record
            readonly property bool held: column.host.draggedId === record.id
            objectName: "kanbanEntry-" + record.id
            width: list.width
            height: card.height
            KanbanCard {
                id: card
                width: parent.width
                height: implicitHeight
                task: entry.record
                board: column.host.board
                dark: AppColors.isDark
                texts: I18n.l
                textScale: ThemeEnv.textScale
                opacity: entry.held ? 0.35 : 1
                Accessible.role: Accessible.Button
                Accessible.name: title
            }
            TapHandler {
                onTapped: column.host.cardTapped(card, entry.record)
            }
            DragHandler {
                enabled: column.wide
                target: null
                grabPermissions: PointerHandler.CanTakeOverFromAnything
                onActiveChanged: {
                    if (active)
                        column.host.beginDrag(card, entry.record, column, centroid.pressPosition, centroid.scenePosition)
                    else
                        column.host.endDrag()
                }
                onCentroidChanged: {
                    if (active)
                        column.host.moveDrag(centroid.scenePosition)
                }
            }
        }
        footer: Item {
            width: list.width
            height: add.height + 8 + 12
            TaskAddField {
                id: add
                objectName: "kanbanAdd-" + column.status
                y: 8
                width: parent.width
                board: column.host.board
                groupId: column.host.firstGroupId
                status: column.status
                stripColor: undefined
                rowHeight: 44
                outlined: true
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
