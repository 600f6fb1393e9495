import QtQuick
import Sovra
import Sovra.Tasks

// A task of My work in the narrow form: the title on up to two lines over its origin and due
// date (a tap opens the task), then a priority button and the status pill, each edited
// where it is tapped. The due date is not edited here.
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

    readonly property bool hasDue: task.dueAt !== undefined
    implicitHeight: Math.max(56, texts.implicitHeight + 20)

    TaskCellButton {
        id: main
        objectName: "rowMain"
        anchors.fill: parent
        Accessible.name: row.task.title
        onClicked: if (row.pickers.openTaskDetail) row.pickers.openTaskDetail(main, row.task, false)
        Rectangle {
            anchors.fill: parent
            color: AppColors.text
            opacity: main.containsMouse ? 0.035 : 0
        }
    }

    Column {
        id: texts
        x: 14
        width: row.width - x - 8 - priorityButton.width - 6 - pill.width - 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3
        StyledText {
            objectName: "rowTitle"
            width: parent.width
            textStyle: AppTypography.adjust(AppTypography.rowTitle, { size: 14.5 })
            color: row.status === TasksModel.Done ? AppColors.textSecondary : AppColors.text
            text: row.task.title
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Item {
            id: line
            visible: row.origin !== "" || row.hasDue
            width: parent.width
            height: Math.max(originView.implicitHeight, due.implicitHeight)
            // The due date keeps its room; the origin shrinks first.
            TaskOrigin {
                id: originView
                width: Math.min(implicitWidth, line.width - (due.visible ? due.implicitWidth + 10 : 0))
                height: parent.height
                text: row.origin
                group: row.group
            }
            Row {
                id: due
                objectName: "rowDue"
                visible: row.hasDue
                x: originView.visible ? originView.width + 10 : 0
                height: parent.height
                spacing: 4
                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "calendar_today_outlined"
                    size: 13
                    color: row.overdue ? AppColors.danger : AppColors.textMuted
                }
                StyledText {
                    objectName: "rowDueText"
                    anchors.verticalCenter: parent.verticalCenter
                    textStyle: AppTypography.adjust(AppTypography.rowSubtitle, { weight: row.overdue ? 700 : 500 })
                    color: row.overdue ? AppColors.danger : AppColors.textMuted
                    text: row.hasDue ? TaskTextsModel.date(row.task.dueAt, I18n.l, TaskTextsModel.zone) : ""
                }
            }
        }
    }

    TaskCellButton {
        id: priorityButton
        objectName: "rowPriority"
        x: texts.x + texts.width + 8
        width: 34
        height: 34
        anchors.verticalCenter: parent.verticalCenter
        ringRadius: 8
        Accessible.name: TaskTextsModel.priorityLabel(row.priority, I18n.l)
        onClicked: row.pickers.editTaskPriority(priorityButton, row.task)
        Rectangle {
            anchors.fill: parent
            radius: 8
            color: AppColors.text
            opacity: priorityButton.containsMouse ? 0.05 : 0
        }
        StyledText {
            visible: row.priority === TasksModel.NoPriority
            anchors.centerIn: parent
            textStyle: AppTypography.adjust(AppTypography.meta, { size: 13 })
            text: "\u2014"
        }
        PriorityLabel {
            visible: row.priority !== TasksModel.NoPriority
            anchors.centerIn: parent
            width: implicitWidth
            height: implicitHeight
            priority: row.priority
            iconOnly: true
        }
    }
    StatusPill {
        id: pill
        objectName: "rowStatus"
        x: row.width - width - 10
        width: 100
        height: 30
        anchors.verticalCenter: parent.verticalCenter
        status: row.status
        onTapped: row.pickers.editTaskStatus(pill, row.task)
    }
}
