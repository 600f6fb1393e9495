import QtQuick
import Sovra
import Sovra.Tasks

// A personal task as a list row: the status button (a tap toggles done), the title in up to
// two lines, and a second line with the priority flag, the due date and note, and what the
// task carries. `entry` is a PersonalEntry of the list; a tap on the row opens the task. The
// row and its status button take the focus by Tab and are pressed by the keys too.
Item {
    id: row
    // A personalEntry; declared by that type, Qt 6.4's compiled bindings fail to read its
    // `status` and `priority` (enums of another class).
    required property var entry
    // A copy: a property of the record's type hands out a reference into this item, which
    // follows later changes and reads nothing once the item is gone, while the flows started
    // from here keep the value.
    readonly property var task: entry.task
    readonly property int status: entry.status
    readonly property bool done: status === TasksModel.Done
    signal toggle()
    signal open()

    implicitWidth: 360
    implicitHeight: Math.max(56, texts.implicitHeight + 20)

    TaskCellButton {
        id: rowMouse
        objectName: "rowOpen"
        anchors.fill: parent
        Accessible.name: row.task.title
        Accessible.description: row.entry.meta
        onClicked: row.open()
        Ink {
            hovered: rowMouse.hovered
            pressed: rowMouse.down
        }
    }

    TaskCellButton {
        id: statusButton
        objectName: "statusButton"
        ringRadius: 22
        x: 8
        width: 44
        height: 44
        anchors.verticalCenter: parent.verticalCenter
        Accessible.role: Accessible.Button
        Accessible.name: TaskTextsModel.statusLabel(row.status, I18n.l)
        onClicked: row.toggle()
        Ink {
            radius: 22
            hovered: statusButton.hovered
            pressed: statusButton.down
        }
        AppIcon {
            objectName: "statusIcon"
            anchors.centerIn: parent
            size: 26
            name: row.status === TasksModel.Done ? "check_circle"
                : row.status === TasksModel.Doing ? "autorenew"
                : row.status === TasksModel.Stuck ? "error_outline"
                : "radio_button_unchecked"
            color: TaskTextsModel.statusColor(row.status, AppColors.isDark)
        }
    }

    Column {
        id: texts
        x: statusButton.x + statusButton.width + 8
        width: row.width - x - 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3

        StyledText {
            objectName: "taskTitle"
            width: parent.width
            textStyle: AppTypography.rowTitle
            color: row.done ? AppColors.textMuted : AppColors.text
            font.strikeout: row.done
            text: row.task.title
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Row {
            objectName: "secondLine"
            visible: row.entry.secondLine
            width: parent.width
            spacing: 0
            PriorityLabel {
                id: flag
                anchors.verticalCenter: parent.verticalCenter
                priority: row.entry.priority
                iconOnly: true
                visible: hasPriority
            }
            Item {
                visible: flag.visible
                width: 6
                height: 1
            }
            StyledText {
                objectName: "metaText"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width - (flag.visible ? flag.width + 6 : 0) - icons.width)
                textStyle: AppTypography.rowSubtitle
                color: row.entry.overdue ? AppColors.danger : AppColors.textMuted
                text: row.entry.meta
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            TaskMetaIcons {
                id: icons
                anchors.verticalCenter: parent.verticalCenter
                task: row.task
            }
        }
    }
}
