import QtQuick
import Sovra
import Sovra.Tasks

// A task of My work in the wide form: the title with what it carries and where it comes
// from (a tap opens the task), then the due date, the priority and the status in cells of
// 112, 124 and 148 pixels, each edited where it is tapped. Its height is the view's (54 at
// the usual text scale).
Item {
    id: row
    // A copy: a property of the record's type hands out a reference into this item, which
    // follows later changes and reads nothing once the item is gone, while the flows started
    // from here keep the value.
    required property var task
    required property int status // TasksModel.Status
    required property int priority // TasksModel.Priority
    required property bool overdue
    required property string origin
    // The task's group (a TaskGroup), or undefined for a personal task.
    required property var group
    required property TaskPickers pickers

    implicitHeight: 54

    component VLine: Rectangle {
        width: 0.5
        height: row.height
        color: AppColors.border
    }

    TaskCellButton {
        id: main
        objectName: "rowMain"
        width: row.width - 112 - 124 - 148 - 1.5
        height: row.height
        Accessible.name: row.task.title
        onClicked: if (row.pickers.openTaskDetail) row.pickers.openTaskDetail(main, row.task, false)

        Rectangle {
            anchors.fill: parent
            color: AppColors.text
            opacity: main.containsMouse ? 0.035 : 0
        }
        Column {
            x: 14
            width: parent.width - 28
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3
            Row {
                width: parent.width
                StyledText {
                    objectName: "rowTitle"
                    width: Math.min(implicitWidth, parent.width - meta.width)
                    textStyle: AppTypography.adjust(AppTypography.rowTitle, { size: 14.5 })
                    color: row.status === TasksModel.Done ? AppColors.textSecondary : AppColors.text
                    text: row.task.title
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
                TaskMetaIcons {
                    id: meta
                    task: row.task
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            TaskOrigin {
                width: parent.width
                text: row.origin
                group: row.group
            }
        }
    }
    VLine { x: main.width }
    TaskCellButton {
        id: due
        objectName: "rowDue"
        x: main.width + 0.5
        width: 112
        height: row.height
        Accessible.name: I18n.l.myWorkColDue + (row.task.dueAt !== undefined ? ": " + TaskTextsModel.date(row.task.dueAt, I18n.l, TaskTextsModel.zone) : "")
        onClicked: row.pickers.editTaskDue(due, row.task)
        Rectangle {
            anchors.fill: parent
            color: AppColors.text
            opacity: due.containsMouse ? 0.035 : 0
        }
        AppIcon {
            visible: row.task.dueAt === undefined
            anchors.centerIn: parent
            name: "calendar_today_outlined"
            size: 17
            color: AppColors.textMuted
            opacity: 0.6
        }
        StyledText {
            objectName: "rowDueText"
            visible: row.task.dueAt !== undefined
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 12)
            textStyle: AppTypography.adjust(AppTypography.rowSubtitle, { size: 13.5, weight: row.overdue ? 700 : 500 })
            color: row.overdue ? AppColors.danger : AppColors.textSecondary
            text: row.task.dueAt !== undefined ? TaskTextsModel.date(row.task.dueAt, I18n.l, TaskTextsModel.zone) : ""
            maximumLineCount: 1
            elide: Text.ElideRight
        }
    }
    VLine { x: due.x + due.width }
    TaskCellButton {
        id: priorityCell
        objectName: "rowPriority"
        x: due.x + due.width + 0.5
        width: 124
        height: row.height
        Accessible.name: I18n.l.myWorkColPriority + ": " + TaskTextsModel.priorityLabel(row.priority, I18n.l)
        onClicked: row.pickers.editTaskPriority(priorityCell, row.task)
        Rectangle {
            anchors.fill: parent
            color: AppColors.text
            opacity: priorityCell.containsMouse ? 0.035 : 0
        }
        PriorityLabel {
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 12)
            height: implicitHeight
            priority: row.priority
        }
    }
    VLine { x: priorityCell.x + priorityCell.width }
    StatusPill {
        id: pill
        objectName: "rowStatus"
        x: priorityCell.x + priorityCell.width + 0.5 + 7
        y: 7
        width: 148 - 14
        height: row.height - 14
        status: row.status
        onTapped: row.pickers.editTaskStatus(pill, row.task)
    }
}
