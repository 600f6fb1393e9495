import QtQuick
import Sovra
import Sovra.People
import Sovra.Tasks

// The property rows of the task detail: status, priority, group, assignees, start, due and
// author. A tap on a value opens its picker right below it; the change runs through the
// pickers, which report a refusal on the nearest snack bar.
Column {
    id: props
    required property TaskDetailModel detail
    required property TaskPickers pickers

    readonly property textStyle valueStyle: AppTypography.adjust(AppTypography.rowTitle, { size: 14.5 })
    // A TaskAssignee, or undefined without an author.
    readonly property var author: detail.task.author
    readonly property textStyle mutedStyle: AppTypography.adjust(AppTypography.rowTitle, { size: 14.5, color: AppColors.textMuted })

    TaskPropRow {
        objectName: "statusRow"
        width: props.width
        icon: "check_circle_outline"
        label: I18n.l.taskUiStatus
        tappable: true
        onTapped: (cell) => props.pickers.editTaskStatus(cell, props.detail.task)
        StatusPill {
            status: props.detail.status
            height: 30
        }
    }
    TaskPropRow {
        objectName: "priorityRow"
        width: props.width
        icon: "flag"
        label: I18n.l.taskUiPriority
        tappable: true
        onTapped: (cell) => props.pickers.editTaskPriority(cell, props.detail.task)
        PriorityLabel {
            priority: props.detail.priority
            iconOnly: false
        }
    }
    TaskPropRow {
        objectName: "groupRow"
        visible: props.detail.showGroup
        width: props.width
        height: visible ? implicitHeight : 0
        icon: "view_agenda"
        label: I18n.l.taskUiGroup
        tappable: true
        onTapped: (cell) => props.pickers.editTaskGroup(cell, props.detail.task, props.detail.board)
        TaskDot {
            objectName: "groupDot"
            size: 10
            color: TaskTextsModel.groupColor(props.detail.group, AppColors.isDark)
            anchors.verticalCenter: parent.verticalCenter
        }
        Item { width: 8; height: 1 }
        StyledText {
            objectName: "groupName"
            anchors.verticalCenter: parent.verticalCenter
            textStyle: props.valueStyle
            text: props.detail.groupFound ? props.detail.group.name : "—"
            maximumLineCount: 1
            elide: Text.ElideRight
        }
    }
    TaskPropRow {
        objectName: "assigneesRow"
        visible: props.detail.hasBoard
        width: props.width
        height: visible ? implicitHeight : 0
        icon: "people"
        label: I18n.l.taskUiAssignees
        TaskAssigneesWrap {
            width: parent.width
            detail: props.detail
            pickers: props.pickers
        }
    }
    TaskPropRow {
        objectName: "startRow"
        width: props.width
        icon: "event_available"
        label: I18n.l.taskUiStartDate
        tappable: true
        onTapped: (cell) => props.pickers.editTaskStart(cell, props.detail.task)
        StyledText {
            objectName: "startText"
            anchors.verticalCenter: parent.verticalCenter
            // A date-time, or undefined without a start.
            readonly property var start: props.detail.task.startAt
            textStyle: start !== undefined ? props.valueStyle : props.mutedStyle
            text: start !== undefined ? TaskTextsModel.date(start, I18n.l, TaskTextsModel.zone) : I18n.l.todosNoDate
        }
    }
    TaskPropRow {
        objectName: "dueRow"
        width: props.width
        icon: "event"
        label: I18n.l.taskUiDueDate
        tappable: true
        onTapped: (cell) => props.pickers.editTaskDue(cell, props.detail.task)
        StyledText {
            objectName: "dueText"
            anchors.verticalCenter: parent.verticalCenter
            readonly property int due: props.detail.due
            textStyle: due === TaskDetailModel.NoDue ? props.mutedStyle
                       : due === TaskDetailModel.Overdue ? AppTypography.adjust(props.valueStyle, { weight: 700, color: AppColors.danger })
                       : props.valueStyle
            text: due === TaskDetailModel.NoDue ? I18n.l.todosNoDate
                  : due === TaskDetailModel.Overdue ? I18n.l.todosOverdue + " · " + TaskTextsModel.date(props.detail.task.dueAt, I18n.l, TaskTextsModel.zone)
                  : TaskTextsModel.date(props.detail.task.dueAt, I18n.l, TaskTextsModel.zone)
        }
    }
    TaskPropRow {
        objectName: "authorRow"
        visible: props.detail.hasBoard && props.author !== undefined
        width: props.width
        height: visible ? implicitHeight : 0
        icon: "person"
        label: I18n.l.taskDetailCreatedBy
        PersonAvatar {
            width: 22
            height: 22
            size: 22
            anchors.verticalCenter: parent.verticalCenter
            name: props.author !== undefined ? props.author.name : ""
            email: props.author !== undefined ? props.author.email : ""
        }
        Item { width: 8; height: 1 }
        StyledText {
            objectName: "authorName"
            anchors.verticalCenter: parent.verticalCenter
            textStyle: props.valueStyle
            text: props.author !== undefined ? props.author.name : ""
            maximumLineCount: 1
            elide: Text.ElideRight
        }
    }
}
