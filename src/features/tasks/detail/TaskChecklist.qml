import QtQuick
import Sovra
import Sovra.Tasks

// A task's checklist: one row per entry (a toggle, the title, a remove button on confirmed
// entries; an entry the service has not confirmed yet shows faded), then the adder, which
// keeps its focus after each step so that the next one can be typed at once.
Column {
    id: section
    required property TaskDetailModel detail
    required property TaskPickers pickers

    /// Adds a step: the trimmed text, nothing for blanks (the field keeps them).
    function submit() {
        const text = TaskPickerLogic.nameOf(field.text)
        if (text === "")
            return
        pickers.runTaskAction(field, pickers.tasks.addChecklistItem(detail.taskId, text))
        field.clear()
        field.forceActiveFocus()
    }

    Repeater {
        model: section.detail.checklist
        delegate: Item {
            id: entry
            required property checklistItem record
            readonly property string title: record.title
            readonly property bool isDone: record.isDone
            readonly property double stepId: record.id
            readonly property bool pending: stepId < 0
            objectName: "step-" + title
            width: section.width
            height: Math.max(44, label.implicitHeight + 12)
            opacity: pending ? 0.6 : 1

            SovraIconButton {
                id: toggle
                objectName: "stepToggle"
                x: 8
                width: 40
                height: 40
                anchors.verticalCenter: parent.verticalCenter
                iconName: entry.isDone ? "check_circle" : "radio_button_unchecked"
                iconSize: 22
                iconColor: entry.isDone ? AppColors.accent : AppColors.textMuted
                Accessible.role: Accessible.CheckBox
                Accessible.checked: entry.isDone
                Accessible.name: entry.title
                onClicked: section.pickers.runTaskAction(toggle, section.pickers.tasks.toggleChecklistItem(section.detail.taskId, section.detail.checklistEntry(entry.stepId)))
            }
            StyledText {
                id: label
                objectName: "stepTitle"
                x: toggle.x + toggle.width + 6
                width: remove.x - x - 4
                anchors.verticalCenter: parent.verticalCenter
                textStyle: AppTypography.adjust(AppTypography.rowTitle, { color: entry.isDone ? AppColors.textMuted : AppColors.text })
                font.strikeout: entry.isDone
                text: entry.title
                wrapMode: Text.Wrap
            }
            SovraIconButton {
                id: remove
                objectName: "stepRemove"
                visible: !entry.pending
                x: entry.width - width - 8
                width: 40
                height: 40
                anchors.verticalCenter: parent.verticalCenter
                iconName: "close"
                iconSize: 18
                iconColor: AppColors.textMuted
                tooltip: I18n.l.taskUiDelete
                // The row goes at once: the snack bar is taken before it does.
                onClicked: {
                    const messenger = TaskScopes.messengerOf(remove)
                    section.pickers.runTaskActionWith(messenger, section.pickers.tasks.removeChecklistItem(section.detail.taskId, section.detail.checklistEntry(entry.stepId)))
                }
            }
        }
    }

    Item {
        id: adder
        objectName: "stepAdder"
        width: section.width
        height: 48

        AppIcon {
            id: circle
            x: 17
            anchors.verticalCenter: parent.verticalCenter
            name: "radio_button_unchecked"
            size: 22
            color: AppColors.textMuted
        }
        SovraTextField {
            id: field
            objectName: "stepField"
            x: circle.x + circle.width + 12
            width: addButton.x - x - 4
            anchors.verticalCenter: parent.verticalCenter
            implicitHeight: 40
            leftPadding: 0
            placeholderText: I18n.l.taskDetailAddStep
            Accessible.name: I18n.l.taskDetailAddStep
            inputMethodHints: Qt.ImhNoPredictiveText
            EnterKey.type: Qt.EnterKeyDone
            background: Item {}
            onAccepted: section.submit()
        }
        SovraIconButton {
            id: addButton
            objectName: "stepAdd"
            x: adder.width - width - 8
            width: 40
            height: 40
            anchors.verticalCenter: parent.verticalCenter
            iconName: "add"
            iconColor: AppColors.accent
            tooltip: I18n.l.taskDetailAddStep
            onClicked: section.submit()
        }
    }
}
