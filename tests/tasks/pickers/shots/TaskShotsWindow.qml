import QtQuick
import QtQuick.Window
import Sovra
import Sovra.Tasks

// The window that task-shots photographs: the small task views on a card, and one picker
// opened from the card's button, in the palette `mode`.
Window {
    id: win
    property string mode: "light"
    /// TodoItem values shown in the rows, and the board the group chooser offers.
    property var tasks: []
    property var board
    property alias pickers: pickers

    width: 1200
    height: 800
    visible: true
    title: "Sovra tasks"
    color: AppColors.background

    Component.onCompleted: ThemeEnv.animationsEnabled = false

    AppColorsScope { mode: win.mode }

    /// Opens the scene's picker ("" for none).
    function show(scene) {
        switch (scene) {
        case "status": pickers.pickTaskStatus(anchor, TasksModel.Doing, function () {}); break
        case "priority": pickers.pickTaskPriority(anchor, TasksModel.High, function () {}); break
        case "group": pickers.pickTaskGroup(anchor, win.board, undefined, function () {}); break
        case "date": pickers.pickTaskDate(anchor, new Date(), I18n.l.taskUiDueDate, function () {}); break
        case "colour": pickers.pickGroupColor(anchor, "#1D9E75", function () {}); break
        case "people": pickers.pickTaskAssignees(anchor, win.tasks[0].assignees, "nurlan-tikinti.az", function () {}); break
        case "name": pickers.askTaskName(anchor, "Name", "New board", ["nurlan-tikinti.az", "nt-layihe.az"], "Satış", function () {}); break
        case "confirm": pickers.confirmTaskAction(anchor, "The task and its files will be deleted.", "Delete task?", function () {}); break
        }
    }

    Column {
        x: 24
        y: 24
        width: Math.min(win.width - 48, 760)
        spacing: 12

        Repeater {
            model: win.tasks
            Rectangle {
                required property var modelData
                width: parent.width
                height: 56
                radius: 10
                color: AppColors.surface
                border.color: AppColors.border
                Row {
                    x: 12
                    spacing: 14
                    anchors.verticalCenter: parent.verticalCenter
                    StatusPill {
                        width: 110
                        height: 30
                        status: pickers.tasks.statusOf(modelData)
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    StyledText {
                        width: Math.max(80, win.width > 700 ? 170 : 60)
                        anchors.verticalCenter: parent.verticalCenter
                        textStyle: AppTypography.rowTitle
                        text: modelData.title
                        elide: Text.ElideRight
                    }
                    PriorityLabel {
                        width: win.width > 700 ? 90 : 16
                        priority: pickers.tasks.priorityOf(modelData)
                        iconOnly: win.width <= 700
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    AssigneeStack {
                        assignees: modelData.assignees
                        size: 28
                        max: 3
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    StyledText {
                        anchors.verticalCenter: parent.verticalCenter
                        textStyle: AppTypography.meta
                        text: TaskTextsModel.date(modelData.dueAt, I18n.l, TaskTextsModel.zone)
                    }
                    TaskMetaIcons {
                        task: modelData
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
        }
        StatusDistributionBar {
            width: parent.width
            height: 6
            tasks: win.tasks
        }
        StatusDistributionBar {
            width: parent.width
            height: 5
            tasks: []
        }
        Row {
            spacing: 8
            Repeater {
                model: win.board ? win.board.groups : []
                Row {
                    required property var modelData
                    spacing: 6
                    TaskDot {
                        anchors.verticalCenter: parent.verticalCenter
                        color: TaskTextsModel.groupColor(modelData, AppColors.isDark)
                    }
                    StyledText {
                        textStyle: AppTypography.meta
                        text: modelData.name
                    }
                }
            }
        }
        Rectangle {
            id: anchor
            width: 160
            height: 36
            radius: 8
            color: AppColors.surfaceSunken
            StyledText {
                anchors.centerIn: parent
                textStyle: AppTypography.meta
                text: "▾"
            }
        }
    }
    TaskPickers { id: pickers }
}
