import QtQuick
import QtQuick.Window
import Sovra
import Sovra.Tasks

// A board as a table of its groups: one list of the groups' header lines, their cards (the
// column labels when wide, a row per task, the add field) and status bars, and for a
// manager the New group button under the last group. Under 720 px the rows turn compact.
// Pulling the list down reloads the board.
Item {
    id: table
    property double boardId: 0

    readonly property alias model: tableModel
    readonly property alias list: list
    /// The pickers, the group menu and the flows behind them, made on first use (null
    /// before): most tables are looked at, not edited.
    readonly property Item pickers: _pickers
    readonly property SovraMenu groupMenu: _groupMenu
    readonly property bool wide: tableModel.wide
    readonly property real rowHeight: tableModel.rowHeight(ThemeEnv.textScale)
    readonly property real margin: wide ? 24 : 12
    // The table's hairlines: half a pixel, but never thinner than one device pixel, so that a
    // line between two pixels of a plain display is not lost.
    readonly property real hairline: Math.max(0.5, 1 / Screen.devicePixelRatio)
    readonly property real cardWidth: Math.max(0, width - 2 * margin)
    // The wide table's fixed columns; the task's column takes the rest.
    readonly property real taskColumn: Math.max(80, cardWidth - 4 - 120 - 148 - 112 - 124 - 2)

    BoardTableModel {
        id: tableModel
        boardId: table.boardId
        wide: isWide(table.width)
    }
    property Item _pickers: null
    property SovraMenu _groupMenu: null
    property TaskBoardFlows _flows: null
    Component { id: pickersComponent; TaskPickers {} }
    Component {
        id: flowsComponent
        TaskBoardFlows { actions: TaskBoardActionsModel {} }
    }
    function pickersNow() {
        if (!_pickers)
            _pickers = pickersComponent.createObject(table)
        return _pickers
    }
    function flowsNow() {
        if (!_flows)
            _flows = flowsComponent.createObject(table, { pickers: pickersNow() })
        return _flows
    }
    function groupMenuNow() {
        if (!_groupMenu)
            _groupMenu = groupMenuComponent.createObject(table)
        return _groupMenu
    }

    function openTask(control, task) {
        const p = pickersNow()
        if (p.openTaskDetail)
            p.openTaskDetail(control, task, false)
    }
    // A tap on a cell of a wide row: the title opens the task, the others their pickers.
    function tapCell(cell, anchor, task) {
        switch (cell) {
        case TaskTableRow.TitleCell:
            openTask(anchor, task)
            break
        case TaskTableRow.OwnerCell:
            pickersNow().editTaskPeople(anchor, task, tableModel.board)
            break
        case TaskTableRow.StatusCell:
            pickersNow().editTaskStatus(anchor, task)
            break
        case TaskTableRow.DueCell:
            pickersNow().editTaskDue(anchor, task)
            break
        case TaskTableRow.PriorityCell:
            pickersNow().editTaskPriority(anchor, task)
            break
        }
    }

    ListView {
        id: list
        // A row that leaves hands the keyboard on to the next (RowFocus).
        RowFocus.kept: true
        objectName: "boardTableList"
        anchors.fill: parent
        model: tableModel.entries
        topMargin: 16
        bottomMargin: 96
        // Always draggable, so that a short board can be pulled to refresh.
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragOverBounds
        reuseItems: true
        onDraggingChanged: {
            if (dragging)
                table._pulled = true
        }
        // Rows are made as they scroll in; none ahead of time (the first screen is what counts).
        cacheBuffer: 0
        // Each entry reads what it shows from its record; a task row of the wide table is one
        // painted item (TaskTableRow).
        delegate: Loader {
            id: entry
            required property int index
            required property int kind
            // Untyped, a copy: a property of the entry's type hands out a reference into the row,
            // which reads nothing once the row is gone, while flows started from the row keep it.
            required property var record
            width: ListView.view.width
            sourceComponent: kind === BoardTableModel.TaskRow ? (table.wide ? wideRow : compactRow)
                             : kind === BoardTableModel.GroupHeader ? header
                             : kind === BoardTableModel.ColumnLabels ? labels
                             : kind === BoardTableModel.AddField ? addField
                             : kind === BoardTableModel.StatusBar ? statusBar
                             : newGroup
            Keys.onPressed: (event) => { event.accepted = ListKeys.step(list, entry.index, event) }
        }
    }

    // Pull to refresh, made when the list is first dragged: a pull starts with that drag.
    property bool _pulled: false
    Loader {
        anchors.fill: list
        active: table._pulled
        sourceComponent: PullToRefresh {
            target: list
            action: function () { return tableModel.refresh() }
        }
    }

    // ---- entries ------------------------------------------------------------------------------

    // What the entries share; each entry kind is a file of its own.
    BoardTableMetrics {
        id: tableMetrics
        wide: table.wide
        rowHeight: table.rowHeight
        margin: table.margin
        hairline: table.hairline
        cardWidth: table.cardWidth
        taskColumn: table.taskColumn
    }
    // The column labels' style, worked out once for all of them.
    readonly property textStyle labelStyle: AppTypography.adjust(AppTypography.meta, { color: AppColors.textSecondary })

    Component {
        id: header
        BoardTableGroupHead {
            id: head
            metrics: tableMetrics
            entry: parent.record
            onToggled: tableModel.toggleCollapsed(head.entry.group.id)
            onMenuRequested: (button) => table.groupMenuNow().openFor(button, head.entry.group, head.entry.deletable)
        }
    }
    Component {
        id: labels
        BoardTableLabels { metrics: tableMetrics; entry: parent.record; labelStyle: table.labelStyle }
    }
    Component {
        id: wideRow
        BoardTableWideRow {
            id: row
            metrics: tableMetrics
            entry: parent ? parent.record : undefined
            onAccessiblePress: table.tapCell(TaskTableRow.TitleCell, row, row.task)
            onCellTapped: (cell, anchor) => table.tapCell(cell, anchor, row.task)
        }
    }
    Component {
        id: compactRow
        BoardTableCompactRow {
            id: row
            metrics: tableMetrics
            entry: parent.record
            onOpened: (control) => table.openTask(control, row.task)
            onStatusTapped: (pill) => table.pickersNow().editTaskStatus(pill, row.task)
        }
    }
    Component {
        id: addField
        BoardTableAddRow { metrics: tableMetrics; entry: parent.record; model: tableModel }
    }
    Component {
        id: statusBar
        BoardTableStatusBar { metrics: tableMetrics; entry: parent.record }
    }
    Component {
        id: newGroup
        BoardTableNewGroup {
            metrics: tableMetrics
            onRequested: (button) => table.flowsNow().newTaskGroup(button, tableModel.board)
        }
    }

    // ---- the group menu -------------------------------------------------------------------

    Component {
        id: groupMenuComponent
        SovraMenu {
            id: groupMenu
            objectName: "groupMenu"
            // A TaskGroup, as a copy: a property of the record's type hands out a reference into
            // this menu, which a later opening for another group would change under a flow begun
            // from it.
            property var group
            property Item control
            property bool deletable: false
            function openFor(control, group, deletable) {
                groupMenu.control = control
                groupMenu.group = group
                groupMenu.deletable = deletable
                popup(control, 0, control.height)
            }
            SovraMenuItem {
                objectName: "groupMenuRename"
                text: I18n.l.boardRename
                contentItem: MenuRow { iconName: "edit"; text: I18n.l.boardRename }
                onTriggered: table.flowsNow().renameGroup(groupMenu.control, groupMenu.group)
            }
            SovraMenuItem {
                objectName: "groupMenuColor"
                text: I18n.l.boardColor
                contentItem: MenuRow { iconName: "palette"; text: I18n.l.boardColor }
                onTriggered: table.flowsNow().recolorGroup(groupMenu.control, groupMenu.group)
            }
            SovraMenuItem {
                objectName: "groupMenuDelete"
                visible: groupMenu.deletable
                height: visible ? implicitHeight : 0
                text: I18n.l.boardDeleteGroup
                contentItem: MenuRow { iconName: "delete_outline"; text: I18n.l.boardDeleteGroup; danger: true }
                onTriggered: table.flowsNow().deleteGroup(groupMenu.control, groupMenu.group)
            }
        }
    }
}
