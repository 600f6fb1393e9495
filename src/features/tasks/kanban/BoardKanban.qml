import QtQuick
import Sovra
import Sovra.Tasks

// A board as four status columns (todo, doing, stuck, done), each a list of task cards with
// a boxed add field at its end. With 800 px for the columns (after the side margins and the
// three gaps) they stand side by side and share the width; otherwise each is
// min(0.82 × width, 300) wide and they scroll sideways. Pulling down in any column reloads
// the board.
//
// On the wide tasks layout a card is dragged to another column to change the task's
// status (a copy follows the pointer, held where it was grabbed; its own column takes
// nothing) and a tap opens the task; on the narrow layout a tap opens the status sheet. The
// keyboard's way to move a card is its status sheet, from the menu key on the focused card
// (or Return, Enter or the space bar where a tap opens it).
// The columns follow the tasks state: a change moves the card at once, and a refused one
// brings it back with the service's message on the nearest snack bar.
Item {
    id: kanban
    property double boardId: 0

    /// The wide tasks layout: drag and drop, and a tap opens the task.
    readonly property bool wide: TaskPickerLogic.isWide(Window.window ? Window.window.width : 0)
    readonly property kanbanLayout layout: kanbanModel.layout(width, wide)
    readonly property alias model: kanbanModel
    /// The pickers and the detail's opener, made on first use: most kanbans are looked at,
    /// not edited.
    readonly property Item pickers: _pickers
    // The board (a TaskBoard) and its first group's id, each undefined while unknown: no QML
    // type holds a value or undefined.
    readonly property var board: kanbanModel.board
    readonly property var firstGroupId: kanbanModel.firstGroupId
    /// The task being dragged, or undefined (no drag: a TodoItem cannot be undefined); its
    /// id, or -1.
    property var draggedTask: undefined
    readonly property double draggedId: draggedTask !== undefined ? draggedTask.id : -1
    /// The list of the column last touched: the one pull to refresh follows.
    property Flickable pullTarget: null
    /// The status sheet of the narrow layout while shown (for tests).
    readonly property PhoneCardSheet cardSheet: sheetLoader.item
    /// What every card reads alike, and where the cards report their taps and drags.
    readonly property alias cardScope: cardScope

    TaskKanbanModel {
        id: kanbanModel
        boardId: kanban.boardId
    }
    KanbanCardScope {
        id: cardScope
        board: kanbanModel.board
        dark: AppColors.isDark
        texts: I18n.l
        textScale: ThemeEnv.textScale
        zone: TaskTextsModel.zone
        draggable: kanban.wide
        draggedId: kanban.draggedId
        onCardTapped: (card) => kanban.cardTapped(card, card.task)
        onCardMenuRequested: (card) => kanban.phoneCardSheet(card, card.task)
        onCardDragStarted: (card, pressPosition, scenePosition) => kanban.beginDrag(card, card.task, null, pressPosition, scenePosition)
        onCardDragMoved: (scenePosition) => kanban.moveDrag(scenePosition)
        onCardDragEnded: (dropped) => dropped ? kanban.endDrag() : kanban.cancelDrag()
    }
    property Item _pickers: null
    Component { id: pickersComponent; TaskPickers {} }
    function pickersNow() {
        if (!_pickers)
            _pickers = pickersComponent.createObject(kanban)
        return _pickers
    }

    function columnModel(status) {
        switch (status) {
        case TasksModel.Doing: return kanbanModel.doing
        case TasksModel.Stuck: return kanbanModel.stuck
        case TasksModel.Done: return kanbanModel.done
        }
        return kanbanModel.todo
    }
    function columnOf(status) {
        return columns.itemAt(status)
    }
    /// The dragged task may be dropped on the column of `status`.
    function accepts(status) {
        return draggedTask !== undefined && kanbanModel.accepts(draggedTask, status)
    }

    function cardTapped(card, task) {
        if (wide) {
            pickersNow().openTaskDetail(card, task, false)
        } else {
            phoneCardSheet(card, task)
        }
    }

    // ---- drag and drop ---------------------------------------------------------------------

    property point _grab: Qt.point(0, 0)
    /// Starts dragging `task` from `card`; the copy is as wide as the card's column (`column`,
    /// or any column when null: they are all alike) less its padding.
    function beginDrag(card, task, column, pressPosition, scenePosition) {
        dragCopy.width = (column ? column.width : kanban.layout.columnWidth) - 16
        _grab = Qt.point(Math.min(pressPosition.x, dragCopy.width), pressPosition.y)
        dragCopy.task = task
        draggedTask = task
        moveDrag(scenePosition)
    }
    function moveDrag(scenePosition) {
        const p = kanban.mapFromItem(null, scenePosition.x, scenePosition.y)
        dragCopy.x = p.x - _grab.x
        dragCopy.y = p.y - _grab.y
    }
    function endDrag() {
        if (draggedTask === undefined)
            return
        dragCopy.Drag.drop()
        draggedTask = undefined
    }
    /// Puts the dragged card back without dropping it anywhere.
    function cancelDrag() {
        if (draggedTask === undefined)
            return
        dragCopy.Drag.cancel()
        draggedTask = undefined
    }
    function dropOn(column, status) {
        const task = draggedTask
        if (task === undefined)
            return
        const p = pickersNow()
        p.runTaskAction(column, p.tasks.setStatus(task, status))
    }

    // ---- the status sheet of the narrow layout ------------------------------------------------

    function phoneCardSheet(control, task) {
        const p = pickersNow()
        const messenger = TaskScopes.messengerOf(control)
        const current = p.tasks.statusOf(task)
        sheetLoader.active = true
        const sheet = sheetLoader.item
        sheet.show(task, current, function (choice) {
            if (choice === TaskKanbanModel.OpenTask) {
                if (control && control.Window.window)
                    p.openTaskDetail(control, task, false)
            } else if (choice !== undefined && choice !== current) {
                p.runTaskActionWith(messenger, p.tasks.setStatus(task, choice))
            }
        })
    }
    Loader {
        id: sheetLoader
        active: false
        sourceComponent: PhoneCardSheet {}
    }

    // ---- the columns -------------------------------------------------------------------------

    Flickable {
        id: strip
        objectName: "kanbanStrip"
        anchors.fill: parent
        contentWidth: kanban.layout.inRow ? width : kanban.layout.contentWidth
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        interactive: !kanban.layout.inRow
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Row {
            x: kanban.layout.margin
            y: kanban.layout.top
            spacing: kanban.layout.gap
            Repeater {
                id: columns
                model: [TasksModel.Todo, TasksModel.Doing, TasksModel.Stuck, TasksModel.Done]
                KanbanColumn {
                    required property int modelData
                    host: kanban
                    status: modelData
                    wide: kanban.wide
                    width: kanban.layout.columnWidth
                    height: Math.max(0, strip.height - 2 * kanban.layout.top)
                }
            }
        }
    }

    // Made when a column is first dragged: a pull starts with that drag.
    Loader {
        anchors.fill: parent
        active: kanban.pullTarget !== null
        sourceComponent: PullToRefresh {
            target: kanban.pullTarget
            action: () => kanbanModel.load()
        }
    }

    // The copy that follows the pointer while a card is dragged (made only then).
    Item {
        id: dragCopy
        objectName: "kanbanDragCopy"
        property todoItem task
        visible: kanban.draggedTask !== undefined
        height: copyLoader.item ? copyLoader.item.height : 0
        z: 10
        Drag.active: kanban.draggedTask !== undefined
        Drag.keys: ["application/x-sovra-task"]
        Drag.hotSpot.x: kanban._grab.x
        Drag.hotSpot.y: kanban._grab.y
        Loader {
            id: copyLoader
            active: kanban.draggedTask !== undefined
            width: parent.width
            sourceComponent: Item {
                height: copyCard.height
                SoftShadow {
                    radius: 10
                    elevation: 8
                    color: AppColors.withOpacity(AppColors.shadow, 40)
                }
                KanbanCard {
                    id: copyCard
                    objectName: "kanbanDragCard"
                    width: parent.width
                    height: implicitHeight
                    enabled: false
                    task: dragCopy.task
                    board: kanban.board
                    dark: AppColors.isDark
                    texts: I18n.l
                    textScale: ThemeEnv.textScale
                }
            }
        }
    }
}
