import QtQuick
import Sovra
import Sovra.Tasks

// A task row of the narrow board table: the title over a line of priority, due day and meta
// icons, the assignees and the status pill. A tap opens the task, the pill the status picker.
Item {
    id: row
    required property BoardTableMetrics metrics
    // A BoardTableEntry, as a copy: a property of the record's type hands out a reference
    // into this item, which follows later changes and reads nothing once the item is gone,
    // while the flows started from here keep the value.
    required property var entry
    readonly property color tint: metrics.groupColor(entry.group, entry.implicitGroup)
    // The entry's TodoItem, a copy as the entry is.
    readonly property var task: entry.task
    readonly property bool hasSecondLine: task.dueAt !== undefined || entry.priority !== TasksModel.NoPriority
                                          || task.updatesCount > 0 || task.checklist.length > 0
                                          || task.attachments.length > 0
    signal opened(Item control)
    signal statusTapped(Item pill)
    objectName: "compactRow-" + task.id
    height: Math.max(metrics.rowHeight + 12, texts.implicitHeight + 16)
    BoardTableCardPiece { metrics: row.metrics; roundTop: row.entry.cardTop }
    TaskCellButton {
        objectName: "compactTap"
        x: row.metrics.margin
        width: row.metrics.cardWidth
        height: parent.height
        Accessible.name: row.task.title
        onClicked: row.opened(row)
    }
    Rectangle {
        x: row.metrics.margin - 2
        width: 6
        height: 34
        radius: 2
        anchors.verticalCenter: parent.verticalCenter
        color: row.tint
    }
    Column {
        id: texts
        x: row.metrics.margin + 14
        width: row.metrics.cardWidth - 14 - 10 - pill.width - 8 - (people.visible ? people.width + 8 : 0)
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
                    text: parent.visible ? TaskTextsModel.date(row.task.dueAt, I18n.l, TaskTextsModel.zone) : ""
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
        x: row.metrics.margin + row.metrics.cardWidth - 10 - width
        width: 100
        height: 30
        anchors.verticalCenter: parent.verticalCenter
        status: row.entry.status
        onTapped: row.statusTapped(pill)
    }
    Rectangle {
        x: row.metrics.margin
        y: parent.height - height
        width: row.metrics.cardWidth
        height: row.metrics.hairline
        color: AppColors.border
    }
}
