import QtQuick
import Sovra
import Sovra.Tasks
import Sovra.Company

// One task of the company's overview: the done button on the left, the title (struck through
// once finished), the board and the assignees, then the status chip, the priority and the due
// date (in bold danger colour when overdue); the delete button on the right. A tap anywhere
// else (or Enter on the row) opens the task; the context-menu key picks its status.
KeyRow {
    id: row
    /// The overview's row.
    required property companyTaskRow info

    signal toggle()
    signal pickStatus(Item anchor)
    signal remove()
    signal open()

    implicitWidth: 360
    implicitHeight: Math.max(64, texts.implicitHeight + 20)
    Accessible.role: Accessible.Button
    Accessible.name: info.title
    Accessible.description: info.meta
    Accessible.onPressAction: row.open()
    onActivated: row.open()
    onMenuKey: if (pill.enabled) row.pickStatus(pill)

    Ink {
        hovered: rowMouse.containsMouse
        focused: row.keyFocus
        pressed: rowMouse.pressed || row.keyDown
    }
    MouseArea {
        id: rowMouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: row.open()
    }

    SovraIconButton {
        id: doneButton
        objectName: "doneButton"
        x: 6
        y: 8
        enabled: !row.info.busy
        iconName: row.info.done ? "check_circle" : "radio_button_unchecked"
        iconSize: 24
        iconColor: row.info.done ? AppColors.accent : AppColors.textSecondary
        tooltip: row.info.done ? I18n.l.ctOpen : I18n.l.ctDone
        onClicked: row.toggle()
    }

    Column {
        id: texts
        x: doneButton.x + doneButton.width + 6
        width: deleteButton.x - 4 - x
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        StyledText {
            objectName: "taskTitle"
            width: parent.width
            textStyle: AppTypography.rowTitle
            color: row.info.done ? AppColors.textMuted : AppColors.text
            font.strikeout: row.info.done
            text: row.info.title
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        StyledText {
            objectName: "taskMeta"
            visible: row.info.meta !== ""
            width: parent.width
            textStyle: AppTypography.rowSubtitle
            text: row.info.meta
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        Flow {
            objectName: "taskChips"
            width: parent.width
            spacing: 10
            StatusPill {
                id: pill
                objectName: "statusPill"
                status: row.info.status
                height: 26
                enabled: !row.info.busy
                onTapped: row.pickStatus(pill)
            }
            PriorityLabel {
                objectName: "priorityLabel"
                visible: hasPriority
                height: 26
                priority: row.info.priority
                iconOnly: false
            }
            Row {
                objectName: "dueDate"
                visible: row.info.dueText !== ""
                height: 26
                spacing: 4
                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "calendar_today_outlined"
                    size: 14
                    color: row.info.overdue ? AppColors.danger : AppColors.textMuted
                }
                StyledText {
                    objectName: "dueText"
                    anchors.verticalCenter: parent.verticalCenter
                    textStyle: AppTypography.adjust(AppTypography.rowSubtitle, {
                        weight: row.info.overdue ? 700 : 500,
                        color: row.info.overdue ? AppColors.danger : AppColors.textMuted
                    })
                    text: row.info.dueText
                }
            }
        }
    }

    SovraIconButton {
        id: deleteButton
        objectName: "deleteButton"
        anchors.right: parent.right
        anchors.rightMargin: 6
        y: 8
        enabled: !row.info.busy
        iconName: "delete_outline"
        tooltip: I18n.l.commonDelete
        onClicked: row.remove()
    }
}
