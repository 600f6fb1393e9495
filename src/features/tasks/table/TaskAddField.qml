import QtQuick
import Sovra
import Sovra.Tasks

// The inline field that creates a task at the end of a group (table form) or a column (boxed
// form). Enter creates the trimmed title; the field is disabled while the task is being
// created, is emptied when it was, and keeps its text when the service refused it (the
// message on the nearest snack bar). Either way the field has the keyboard focus again.
Item {
    id: field
    /// The board that receives the task (a TaskBoard).
    // Undefined while the board is unknown: no QML type holds a TaskBoard or undefined.
    property var board
    /// The group that receives the task; undefined for none.
    // A group id or undefined.
    property var groupId
    property int status: TasksModel.Todo
    /// The strip at the left edge in the table form; undefined for none.
    // A colour or undefined.
    property var stripColor
    property real rowHeight: 44
    /// The boxed form of the kanban columns.
    property bool outlined: false
    /// Where the title starts in the table form (the rows' titles start there too).
    property real textIndent: 16

    readonly property alias text: input.text
    readonly property bool busy: actions.adding
    readonly property alias input: input

    implicitHeight: rowHeight
    implicitWidth: 240

    TaskBoardActionsModel { id: actions }

    /// Creates the typed task, as Enter does.
    function submit() {
        if (actions.adding || actions.titleOf(input.text) === "" || !field.board)
            return
        const messenger = TaskScopes.messengerOf(field)
        actions.addTask(input.text, field.board.id, field.groupId, field.status).then(function (result) {
            if (result.ok) {
                input.clear()
            } else if (result.hasError) {
                messenger.hide()
                messenger.show(result.error.message)
            }
            if (field.Window.window)
                input.forceActiveFocus()
        })
    }

    Rectangle {
        visible: field.outlined
        anchors.fill: parent
        radius: 10
        color: "transparent"
        border.width: 0.5
        border.color: AppColors.border
    }
    Rectangle {
        objectName: "addFieldStrip"
        visible: !field.outlined && field.stripColor !== undefined && field.stripColor !== null
        width: 4
        height: parent.height
        color: visible ? field.stripColor : "transparent"
        opacity: 0.35
    }

    // The focus ring while the field has the keyboard.
    Rectangle {
        anchors.fill: parent
        visible: input.activeFocus
        radius: field.outlined ? 10 : 0
        color: "transparent"
        border.width: Theme.focusRingWidth
        border.color: Theme.focusRing
    }

    TextInput {
        id: input
        objectName: "taskAddInput"
        activeFocusOnTab: true
        x: field.outlined ? 12 : field.textIndent
        width: parent.width - x - (field.outlined ? 12 : 8)
        anchors.verticalCenter: parent.verticalCenter
        enabled: !actions.adding
        clip: true
        font: AppTypography.rowTitle.font
        color: AppColors.text
        selectionColor: AppColors.withOpacity(AppColors.accent, 35)
        selectedTextColor: AppColors.text
        selectByMouse: true
        EnterKey.type: Qt.EnterKeyDone
        onAccepted: field.submit()
        Accessible.role: Accessible.EditableText
        Accessible.name: I18n.l.boardAddTask

        StyledText {
            anchors.fill: parent
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            visible: input.text.length === 0 && input.preeditText.length === 0
            textStyle: AppTypography.adjust(AppTypography.rowTitle, { color: AppColors.textMuted })
            text: I18n.l.boardAddTask
        }
    }
}
