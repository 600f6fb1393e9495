import QtQuick
import QtQuick.Controls.Basic as C
import Sovra
import Sovra.Tasks

// A task's updates: the field that writes one, then the notes, newest first, each with a
// bin when the user may delete it (their own, or any on a board they manage).
Item {
    id: section
    objectName: "taskUpdatesSection"
    property double taskId: 0
    readonly property TaskUpdatesModel model: notes
    readonly property alias composer: input

    implicitWidth: 360
    implicitHeight: column.implicitHeight

    TaskUpdatesModel {
        id: notes
        taskId: section.taskId
    }
    TaskPickers { id: pickers }

    function send() {
        notes.send(input.text).then(function (result) {
            if (result.ok) {
                if (result.value === true)
                    input.clear()
                return
            }
            const messenger = TaskScopes.messengerOf(section)
            messenger.hide()
            messenger.show(result.error.message)
        })
    }
    function deleteNote(control, id, body) {
        pickers.confirmTaskAction(control, body, I18n.l.taskDetailDeleteUpdateQuestion, function (confirmed) {
            // The note leaves the list (and its bin the window) as soon as it is asked
            // for, so the snack bar is found from the section.
            if (confirmed)
                pickers.runTaskActionWith(TaskScopes.messengerOf(section), notes.remove(id))
        })
    }

    Column {
        id: column
        width: section.width
        spacing: 12

        Item {
            id: composerRow
            x: 16
            width: column.width - 32
            height: field.height
            Rectangle {
                id: field
                width: composerRow.width - sendBox.width - 4
                height: Math.max(44, Math.ceil(Math.min(Math.max(input.contentHeight, metrics.lineSpacing),
                                                        metrics.lineSpacing * 5) + 20))
                radius: 8
                color: AppColors.surfaceSunken
                border.width: input.activeFocus ? 1.4 : 1
                border.color: input.activeFocus ? AppColors.accent : AppColors.border
                FontMetrics {
                    id: metrics
                    font: input.font
                }
                Flickable {
                    id: flick
                    x: 12
                    y: 10
                    width: field.width - 24
                    height: field.height - 20
                    contentWidth: width
                    contentHeight: input.implicitHeight
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    interactive: contentHeight > height

                    C.TextArea.flickable: C.TextArea {
                        id: input
                        objectName: "updateInput"
                        Accessible.name: I18n.l.taskDetailWriteUpdate
                        // Tab and Shift+Tab leave the text for the next control, as in a form.
                        Keys.onTabPressed: (event) => {
                            const back = (event.modifiers & Qt.ShiftModifier) !== 0
                            nextItemInFocusChain(!back).forceActiveFocus(back ? Qt.BacktabFocusReason : Qt.TabFocusReason)
                        }
                        Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                        padding: 0
                        background: null
                        textFormat: TextEdit.PlainText
                        wrapMode: TextEdit.Wrap
                        font: AppTypography.adjust(AppTypography.rowTitle, { size: 14.5 }).font
                        color: AppColors.text
                        selectionColor: AppColors.withOpacity(AppColors.accent, 35)
                        selectedTextColor: AppColors.text
                        placeholderText: I18n.l.taskDetailWriteUpdate
                        placeholderTextColor: AppColors.textMuted
                        inputMethodHints: Qt.ImhMultiLine
                        // At most 5000 characters, no counter shown.
                        onTextChanged: if (length > 5000) remove(5000, length)
                    }
                }
            }
            Item {
                id: sendBox
                width: 44
                height: 44
                anchors.right: parent.right
                anchors.bottom: field.bottom
                SovraIconButton {
                    objectName: "sendUpdate"
                    visible: !notes.sending
                    anchors.fill: parent
                    iconName: "send"
                    iconColor: AppColors.accent
                    tooltip: I18n.l.taskDetailSend
                    onClicked: section.send()
                }
                SovraSpinner {
                    objectName: "sendingRing"
                    visible: notes.sending
                    anchors.centerIn: parent
                    width: 20
                    height: 20
                    strokeWidth: 2
                }
            }
        }

        RowsSkeleton {
            objectName: "updatesSkeleton"
            visible: notes.shown === TaskUpdatesModel.Loading
            width: column.width
            rows: 2
        }
        Item {
            objectName: "updatesFailed"
            visible: notes.shown === TaskUpdatesModel.Failed
            width: column.width
            height: visible ? Math.max(44, failedText.implicitHeight) : 0
            StyledText {
                id: failedText
                x: 16
                width: parent.width - 32 - retry.width - 8
                anchors.verticalCenter: parent.verticalCenter
                textStyle: AppTypography.rowSubtitle
                text: notes.errorText
                wrapMode: Text.Wrap
            }
            SovraTextButton {
                id: retry
                objectName: "retryUpdates"
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: I18n.l.taskDetailTryAgain
                onClicked: notes.retry()
            }
        }
        StyledText {
            objectName: "noUpdates"
            visible: notes.shown === TaskUpdatesModel.Empty
            x: 16
            width: column.width - 32
            textStyle: AppTypography.rowSubtitle
            text: I18n.l.taskDetailNoUpdates
            wrapMode: Text.Wrap
        }
        Column {
            width: column.width
            visible: notes.shown === TaskUpdatesModel.Loaded
            Repeater {
                model: notes.rows
                delegate: TaskUpdateRow {
                    required property taskUpdateRow record
                    width: column.width
                    authorName: record.authorName
                    avatarName: record.avatarName
                    avatarEmail: record.avatarEmail
                    createdAt: record.createdAt
                    body: record.body
                    canDelete: record.canDelete
                    onDeleteRequested: (control) => section.deleteNote(control, record.id, record.body)
                }
            }
        }
    }
}
