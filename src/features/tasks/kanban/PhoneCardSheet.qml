import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Tasks

// The status sheet of a kanban card on the narrow layout: the task's title, one row per
// status (the current one checked), and "Open task". show(task, current, done) opens it;
// done follows exactly once: with the status tapped, with TaskKanbanModel.OpenTask, or
// undefined when the sheet was dismissed.
SovraBottomSheet {
    id: sheet
    objectName: "phoneCardSheet"
    bottomPadding: 8

    property todoItem task
    property int current: TasksModel.Todo
    // The caller's function, called once when the sheet closes.
    property var _done: null
    // A TasksModel.Status or TaskKanbanModel.OpenTask, or undefined: no one type holds them.
    property var _result

    function show(value, currentStatus, done) {
        if (_done)
            close()
        task = value
        current = currentStatus
        _result = undefined
        _done = done
        open()
    }
    /// Ends the sheet with `value`, as a tap on its row does.
    function choose(value) {
        _result = value
        close()
    }
    onClosed: {
        const done = _done
        const result = _result
        _done = null
        _result = undefined
        if (done)
            done(result)
    }

    component SheetRow: T.ItemDelegate {
        id: row
        property string label
        hoverEnabled: true
        // Tab and the arrow keys go from row to row.
        focusPolicy: Qt.StrongFocus
        Keys.onUpPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
        Keys.onDownPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
        leftPadding: 16
        rightPadding: 16
        implicitHeight: 52
        width: parent ? parent.width : 0
        Accessible.name: label
        background: Rectangle {
            color: "transparent"
            Ink {
                hovered: row.hovered
                pressed: row.down
                focused: row.visualFocus
            }
        }
    }

    contentItem: Column {
        StyledText {
            objectName: "cardSheetTitle"
            x: 16
            width: parent.width - 32
            bottomPadding: 8
            textStyle: AppTypography.navTitle
            text: sheet.task ? sheet.task.title : ""
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Repeater {
            model: [TasksModel.Todo, TasksModel.Doing, TasksModel.Stuck, TasksModel.Done]
            SheetRow {
                id: statusRow
                required property int modelData
                objectName: "cardStatus-" + modelData
                // The keyboard starts on the current status.
                focus: modelData === sheet.current
                label: TaskTextsModel.statusLabel(modelData, I18n.l)
                Accessible.checked: modelData === sheet.current
                onClicked: sheet.choose(modelData)
                contentItem: Item {
                    TaskDot {
                        id: dot
                        size: 12
                        color: TaskTextsModel.statusColor(statusRow.modelData, AppColors.isDark)
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    StyledText {
                        x: dot.width + 14
                        width: parent.width - x - 30
                        anchors.verticalCenter: parent.verticalCenter
                        textStyle: AppTypography.make(14.5, 500, null, 1.25, AppColors.text)
                        text: statusRow.label
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    AppIcon {
                        objectName: "currentMark"
                        visible: statusRow.modelData === sheet.current
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        name: "check"
                        size: 18
                        color: AppColors.accent
                    }
                }
            }
        }
        AppDivider { width: parent.width }
        SheetRow {
            objectName: "cardOpenTask"
            label: I18n.l.boardOpenTask
            onClicked: sheet.choose(TaskKanbanModel.OpenTask)
            contentItem: Item {
                AppIcon {
                    id: openIcon
                    anchors.verticalCenter: parent.verticalCenter
                    name: "open_in_new"
                    size: 18
                    color: AppColors.textSecondary
                }
                StyledText {
                    x: openIcon.width + 14
                    width: parent.width - x
                    anchors.verticalCenter: parent.verticalCenter
                    textStyle: AppTypography.make(14.5, 500, null, 1.25, AppColors.text)
                    text: I18n.l.boardOpenTask
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }
        Item { width: 1; height: 8 }
    }
}
