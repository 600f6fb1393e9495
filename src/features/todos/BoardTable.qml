import QtQuick
import QtQuick.Window
import Sovra
import Sovra.Todos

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
    readonly property var groupMenu: _groupMenu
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
    property var _groupMenu: null
    property var _flows: null
    Component { id: pickersComponent; TaskPickers {} }
    Component {
        id: flowsComponent
        TaskBoardFlows { actions: TaskBoardActions {} }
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

    function groupColor(group, implicitGroup) {
        return implicitGroup || group.id <= 0 ? AppColors.accent : TaskTexts.groupColor(group, AppColors.isDark)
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

    // ---- the card's pieces ------------------------------------------------------------------

    // The card behind its entries: the surface with a hairline at both sides, the top rounded
    // on its first entry and the bottom on its last (the add field).
    component CardPiece: Item {
        id: piece
        property bool roundTop: false
        property bool roundBottom: false
        x: table.margin
        width: table.cardWidth
        height: parent ? parent.height : 0
        clip: top !== bottom
        Rectangle {
            y: piece.roundTop || !piece.roundBottom ? 0 : -12
            width: parent.width
            height: parent.height + (piece.roundTop && piece.roundBottom ? 0 : 12) + (!piece.roundTop && !piece.roundBottom ? 12 : 0)
            radius: piece.roundTop || piece.roundBottom ? 10 : 0
            color: AppColors.surface
            border.width: 0.5
            border.color: AppColors.border
            visible: piece.roundTop || piece.roundBottom
        }
        Rectangle {
            visible: !piece.roundTop && !piece.roundBottom
            anchors.fill: parent
            color: AppColors.surface
            Rectangle { width: 0.5; height: parent.height; color: AppColors.border }
            Rectangle { x: parent.width - 0.5; width: 0.5; height: parent.height; color: AppColors.border }
        }
    }
    // The column labels' style, worked out once for all of them.
    readonly property var labelStyle: AppTypography.adjust(AppTypography.meta, { color: AppColors.textSecondary })
    component Label: StyledText {
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        maximumLineCount: 1
        textStyle: table.labelStyle
    }
    component VLine: Rectangle {
        width: table.hairline
        height: parent ? parent.height : 0
        color: AppColors.border
    }
    component Cell: Item {
        id: cell
        signal tapped(Item cell)
        height: parent ? parent.height : 0
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: cell.tapped(cell)
        }
    }

    // ---- entries ------------------------------------------------------------------------------

    Component {
        id: header
        Item {
            id: head
            readonly property var entry: parent.record
            readonly property color tint: table.groupColor(entry.group, entry.implicitGroup)
            objectName: "groupHeader-" + entry.group.id
            height: (entry.first ? 0 : 24) + 40
            Item {
                id: line
                objectName: "groupToggle"
                x: table.margin
                y: parent.height - height
                width: table.cardWidth
                height: 40
                TaskCellButton {
                    objectName: "groupToggleButton"
                    anchors.fill: parent
                    Accessible.name: head.entry.group.name
                    onClicked: tableModel.toggleCollapsed(head.entry.group.id)
                }
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - (menuButton.visible ? menuButton.width : 0)
                    spacing: 8
                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: head.entry.collapsed ? "chevron_right" : "expand_more"
                        size: 20
                        color: head.tint
                    }
                    StyledText {
                        objectName: "groupName"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, parent.width - 28 - countText.implicitWidth - 8)
                        textStyle: AppTypography.adjust(AppTypography.rowTitle, { weight: 700, color: head.tint })
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        text: head.entry.group.name
                    }
                    StyledText {
                        id: countText
                        objectName: "groupCount"
                        anchors.verticalCenter: parent.verticalCenter
                        textStyle: AppTypography.meta
                        text: I18n.l.tasksGroupCount(head.entry.count)
                    }
                }
                SovraIconButton {
                    id: menuButton
                    objectName: "groupMenuButton"
                    visible: head.entry.manage
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "more_vert"
                    iconColor: AppColors.textMuted
                    tooltip: I18n.l.boardGroup
                    onClicked: table.groupMenuNow().openFor(menuButton, head.entry.group, head.entry.deletable)
                }
            }
        }
    }

    Component {
        id: labels
        Item {
            id: labelsRow
            readonly property var entry: parent.record
            readonly property color tint: table.groupColor(entry.group, entry.implicitGroup)
            height: 34
            CardPiece { roundTop: labelsRow.entry.cardTop }
            Row {
                x: table.margin
                height: parent.height
                Rectangle { width: 4; height: parent.height; color: labelsRow.tint }
                Label {
                    width: table.taskColumn
                    leftPadding: 12
                    horizontalAlignment: Text.AlignLeft
                    text: I18n.l.boardColTask
                }
                VLine {}
                Label { width: 120; text: I18n.l.boardColOwner }
                VLine {}
                Label { width: 148; text: I18n.l.boardColStatus }
                VLine {}
                Label { width: 112; text: I18n.l.boardColDue }
                VLine {}
                Label { width: 124; text: I18n.l.boardColPriority }
            }
            Rectangle {
                x: table.margin
                y: parent.height - height
                width: table.cardWidth
                height: table.hairline
                color: AppColors.border
            }
        }
    }

    Component {
        id: wideRow
        TaskTableRow {
            id: row
            entry: parent ? parent.record : undefined
            height: table.rowHeight
            texts: I18n.l
            textScale: ThemeEnv.textScale
            zone: TaskTexts.zone
            Accessible.role: Accessible.Button
            Accessible.name: row.title
            Accessible.onPressAction: table.tapCell(TaskTableRow.TitleCell, row, row.task)
            onCellTapped: (cell, anchor) => table.tapCell(cell, anchor, row.task)
        }
    }

    Component {
        id: compactRow
        Item {
            id: row
            readonly property var entry: parent.record
            readonly property color tint: table.groupColor(entry.group, entry.implicitGroup)
            readonly property var task: entry.task
            readonly property bool hasSecondLine: task.dueAt !== undefined || entry.priority !== TasksModel.NoPriority
                                                  || task.updatesCount > 0 || task.checklist.length > 0
                                                  || task.attachments.length > 0
            objectName: "compactRow-" + task.id
            height: Math.max(table.rowHeight + 12, texts.implicitHeight + 16)
            CardPiece { roundTop: row.entry.cardTop }
            TaskCellButton {
                objectName: "compactTap"
                x: table.margin
                width: table.cardWidth
                height: parent.height
                Accessible.name: row.task.title
                onClicked: table.openTask(row, row.task)
            }
            Rectangle {
                x: table.margin - 2
                width: 6
                height: 34
                radius: 2
                anchors.verticalCenter: parent.verticalCenter
                color: row.tint
            }
            Column {
                id: texts
                x: table.margin + 14
                width: table.cardWidth - 14 - 10 - pill.width - 8 - (people.visible ? people.width + 8 : 0)
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                StyledText {
                    width: parent.width
                    textStyle: AppTypography.adjust(AppTypography.rowTitle, {
                        color: row.entry.status === TasksModel.Done ? AppColors.textSecondary : AppColors.text })
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    maximumLineCount: 2
                    text: row.task.title
                }
                Row {
                    visible: row.hasSecondLine
                    spacing: 6
                    PriorityLabel {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: row.entry.priority !== TasksModel.NoPriority
                        priority: row.entry.priority
                        iconOnly: true
                    }
                    Row {
                        visible: row.task.dueAt !== undefined
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 3
                        readonly property color tint: row.entry.overdue ? AppColors.danger : AppColors.textMuted
                        AppIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "calendar_today"
                            size: 13
                            color: parent.tint
                        }
                        StyledText {
                            anchors.verticalCenter: parent.verticalCenter
                            textStyle: AppTypography.adjust(AppTypography.meta, { weight: row.entry.overdue ? 700 : 600, color: parent.tint })
                            text: parent.visible ? TaskTexts.date(row.task.dueAt, I18n.l, TaskTexts.zone) : ""
                        }
                    }
                    TaskMetaIcons {
                        anchors.verticalCenter: parent.verticalCenter
                        task: row.task
                    }
                }
            }
            AssigneeStack {
                id: people
                visible: row.task.assignees.length > 0
                x: pill.x - 8 - width
                anchors.verticalCenter: parent.verticalCenter
                assignees: row.task.assignees
                size: 26
                max: 2
            }
            StatusPill {
                id: pill
                objectName: "statusPill"
                x: table.margin + table.cardWidth - 10 - width
                width: 100
                height: 30
                anchors.verticalCenter: parent.verticalCenter
                status: row.entry.status
                onTapped: table.pickersNow().editTaskStatus(pill, row.task)
            }
            Rectangle {
                x: table.margin
                y: parent.height - height
                width: table.cardWidth
                height: table.hairline
                color: AppColors.border
            }
        }
    }

    Component {
        id: addField
        Item {
            id: adder
            readonly property var entry: parent.record
            readonly property color tint: table.groupColor(entry.group, entry.implicitGroup)
            height: table.rowHeight
            CardPiece { roundTop: adder.entry.cardTop; roundBottom: true }
            TaskAddField {
                objectName: "addField-" + adder.entry.group.id
                x: table.margin
                width: table.cardWidth
                height: parent.height
                board: tableModel.board
                groupId: adder.entry.group.id > 0 ? adder.entry.group.id : undefined
                status: TasksModel.Todo
                stripColor: adder.tint
                rowHeight: table.rowHeight
                textIndent: table.wide ? 16 : 14
            }
        }
    }

    Component {
        id: statusBar
        Item {
            id: bar
            readonly property var entry: parent.record
            height: 20
            StatusDistributionBar {
                objectName: "groupStatusBar"
                x: table.wide ? table.margin + table.cardWidth - 238 - 148 + 8 : table.margin
                y: 8
                width: table.wide ? 148 - 16 : table.cardWidth
                height: table.wide ? 6 : 5
                tasks: bar.entry.tasks
            }
        }
    }

    Component {
        id: newGroup
        Item {
            height: 56
            Item {
                id: newGroupButton
                objectName: "newGroupButton"
                x: table.margin - 8
                y: parent.height - height
                width: newGroupLabel.implicitWidth + 16
                height: 40
                Ink {
                    radius: 8
                    hovered: newGroupTap.hovered
                    pressed: newGroupTap.down
                }
                Row {
                    id: newGroupLabel
                    x: 8
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "add"
                        size: 20
                        color: AppColors.accent
                    }
                    StyledText {
                        anchors.verticalCenter: parent.verticalCenter
                        textStyle: AppTypography.adjust(AppTypography.buttonLabel, { color: AppColors.accent })
                        text: I18n.l.boardNewGroup
                    }
                }
                TaskCellButton {
                    id: newGroupTap
                    anchors.fill: parent
                    ringRadius: 8
                    Accessible.name: I18n.l.boardNewGroup
                    onClicked: table.flowsNow().newTaskGroup(newGroupButton, tableModel.board)
                }
            }
        }
    }

    // ---- the group menu -------------------------------------------------------------------

    Component {
        id: groupMenuComponent
        SovraMenu {
            id: groupMenu
            objectName: "groupMenu"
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
