import QtQuick
import Sovra
import Sovra.Tasks

// What a task carries, in one row as wide as it needs: its progress notes, the checked and
// total steps of its checklist and its files, each only when there are any.
Row {
    id: meta
    property todoItem task

    readonly property int notes: task ? task.updatesCount : 0
    readonly property int steps: task ? task.checklist.length : 0
    readonly property int files: task ? task.attachments.length : 0

    component Item_: Row {
        property string icon
        property string label
        leftPadding: 8
        spacing: 2
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: parent.icon
            size: 13
            color: AppColors.textMuted
        }
        StyledText {
            anchors.verticalCenter: parent.verticalCenter
            textStyle: AppTypography.meta
            text: parent.label
        }
    }

    Item_ {
        objectName: "metaNotes"
        visible: meta.notes > 0
        icon: "chat_bubble_outline"
        label: String(meta.notes)
    }
    Item_ {
        objectName: "metaChecklist"
        visible: meta.steps > 0
        icon: "check_circle_outline"
        label: (meta.task ? meta.task.checklistDone : 0) + "/" + meta.steps
    }
    Item_ {
        objectName: "metaFiles"
        visible: meta.files > 0
        icon: "attach_file"
        label: String(meta.files)
    }
}
