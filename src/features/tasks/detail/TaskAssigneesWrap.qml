import QtQuick
import Sovra
import Sovra.People
import Sovra.Tasks

// The people on a board task as chips (avatar, name and a mark that takes the person off)
// and an "Add person" chip that opens the people picker with the board's domain.
Flow {
    id: wrap
    required property TaskDetailModel detail
    required property TaskPickers pickers
    spacing: 8

    Repeater {
        model: wrap.detail.assignees
        delegate: Rectangle {
            id: chip
            required property string email
            required property string name
            objectName: "assignee-" + email
            width: chipRow.implicitWidth + 8
            height: 32
            radius: 16
            color: "transparent"
            border.width: 1
            border.color: AppColors.border
            Row {
                id: chipRow
                x: 4
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                PersonAvatar {
                    width: 24
                    height: 24
                    size: 24
                    name: chip.name
                    email: chip.email
                    anchors.verticalCenter: parent.verticalCenter
                }
                StyledText {
                    anchors.verticalCenter: parent.verticalCenter
                    textStyle: AppTypography.adjust(AppTypography.rowTitle, { size: 14 })
                    text: chip.name
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    width: Math.min(implicitWidth, 200)
                }
                SovraIconButton {
                    id: drop
                    objectName: "assigneeRemove"
                    width: 24
                    height: 24
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "close"
                    iconSize: 16
                    iconColor: AppColors.textMuted
                    tooltip: I18n.l.taskUiDelete
                    // The chip goes at once: the snack bar is taken before it does.
                    onClicked: {
                        const messenger = TaskScopes.messengerOf(drop)
                        wrap.pickers.runTaskActionWith(messenger, wrap.pickers.tasks.removeAssignee(wrap.detail.task, chip.email))
                    }
                }
            }
        }
    }
    Rectangle {
        id: add
        objectName: "addPerson"
        width: addRow.implicitWidth + 20
        height: 32
        radius: 16
        color: "transparent"
        border.width: 1
        border.color: AppColors.border
        clip: true
        Ink {
            radius: 16
            hovered: addTap.hovered
            pressed: addTap.down
        }
        Row {
            id: addRow
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            AppIcon {
                name: "add"
                size: 18
                color: AppColors.accent
                anchors.verticalCenter: parent.verticalCenter
            }
            StyledText {
                anchors.verticalCenter: parent.verticalCenter
                textStyle: AppTypography.chipLabel
                text: I18n.l.taskDetailAddPerson
            }
        }
        TaskCellButton {
            id: addTap
            objectName: "addPersonButton"
            anchors.fill: parent
            ringRadius: 16
            Accessible.name: I18n.l.taskDetailAddPerson
            onClicked: wrap.addPerson()
        }
    }
    function addPerson() {
        pickers.editTaskPeople(add, detail.task, detail.board)
    }
}
