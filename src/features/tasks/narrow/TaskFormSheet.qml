import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Tasks

// The task form in a bottom sheet: title, note, status, priority, the group and the
// assignees on a board, the start and due dates, the main button and, for an existing task,
// Delete. The working values live in `form` (TaskFormModel). Saving and deleting keep the
// sheet open and busy until the service answered: it closes on success; a refusal keeps
// what was typed and shows under its field, or on the sheet's own snack bar.
SovraBottomSheet {
    id: sheet
    objectName: "taskForm"

    /// The task (a TodoItem), or undefined for a new task of the list of `kind`/`boardId`.
    // A TodoItem cannot be undefined.
    property var task
    property int kind: TasksModel.Personal
    property double boardId: 0
    /// The pickers the rows open.
    required property TaskPickers pickers

    readonly property alias form: form
    readonly property alias titleField: titleField
    readonly property alias noteField: noteField
    readonly property alias messenger: snack
    /// The sheet has gone away: saved, deleted or dismissed.
    signal finished()

    TaskFormModel {
        id: form
        Component.onCompleted: start(sheet.task, sheet.kind, sheet.boardId)
    }

    height: parent ? Math.min(implicitHeight, parent.height) : implicitHeight
    interactive: !form.busy
    closePolicy: form.busy ? T.Popup.NoAutoClose : (T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside)
    onOpened: if (form.isNew) titleField.forceActiveFocus()
    onClosed: sheet.finished()

    function submit() {
        if (form.busy || !form.canSave)
            return
        form.save().then(sheet._after)
    }
    function askDelete(control) {
        if (form.busy || form.isNew)
            return
        sheet.pickers.confirmTaskAction(control, sheet.task.title, I18n.l.todosDeleteTaskQuestion, function (yes) {
            if (yes)
                form.remove().then(sheet._after)
        })
    }
    /// Asks for the date of `row` (a DateRow); the picker's Clear empties it, a dismissed
    /// picker keeps it.
    function pickDate(row, store) {
        sheet.pickers.pickTaskDate(row, row.date, row.title, function (result) {
            if (result !== undefined)
                store(result.hasValue ? result.value : undefined)
        })
    }
    /// The view that opened the sheet has gone: the sheet closes, and what the service still
    /// answers is told on the application's snack bar, not on this sheet's.
    function leave() {
        sheet._left = true
        form.detach()
        sheet.close()
    }
    property bool _left: false
    function _after(result) {
        if (sheet._left)
            return
        if (result.ok) {
            sheet.close()
            return
        }
        if (result.hasError && !form.errorInPlace) {
            snack.hide()
            snack.show(result.error.message)
        }
    }

    contentItem: Item {
        id: body
        // The sheet's snack bar: refusals, and the pickers' messages while it is open.
        TaskScope.messenger: snack
        implicitHeight: column.implicitHeight + 16 + Qt.inputMethod.keyboardRectangle.height

        LazySnackBar {
            id: snack
            host: body
            barName: "formSnackBar"
        }

        Flickable {
            id: flick
            anchors.fill: parent
            contentHeight: column.implicitHeight + 16 + Qt.inputMethod.keyboardRectangle.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height

            Column {
                id: column
                x: 16
                width: flick.width - 32
                enabled: !form.busy

                StyledText {
                    objectName: "formHeading"
                    width: parent.width
                    textStyle: AppTypography.adjust(AppTypography.screenTitle, { size: 24 })
                    text: form.isNew ? I18n.l.workspaceNewTask : I18n.l.todosTasks
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Item { width: 1; height: 16 }
                SovraTextField {
                    id: titleField
                    objectName: "titleField"
                    width: parent.width
                    placeholderText: I18n.l.todosWhatToDo
                    Accessible.name: I18n.l.todosWhatToDo
                    text: form.title
                    errorText: form.titleError
                    inputMethodHints: Qt.ImhNone
                    onTextEdited: form.title = text
                    onAccepted: sheet.submit()
                }
                Item { width: 1; height: 12 }
                NoteField {
                    id: noteField
                    objectName: "noteField"
                    width: parent.width
                    text: form.note
                    errorText: form.noteError
                    onTextChanged: if (text !== form.note) form.note = text
                }
                Item { width: 1; height: 16 }
                SegmentSwitch {
                    objectName: "statusSwitch"
                    width: parent.width
                    values: [TasksModel.Todo, TasksModel.Doing, TasksModel.Stuck, TasksModel.Done]
                    selected: form.status
                    labelOf: function (v) { return TaskTextsModel.statusLabel(v, I18n.l) }
                    onChanged: (value) => form.status = value
                }
                FieldError { text: form.statusError }
                Item { width: 1; height: 8 }
                SegmentSwitch {
                    objectName: "prioritySwitch"
                    width: parent.width
                    values: [TasksModel.NoPriority, TasksModel.Low, TasksModel.Medium, TasksModel.High, TasksModel.Urgent]
                    selected: form.priority
                    labelOf: function (v) { return TaskTextsModel.priorityLabel(v, I18n.l) }
                    onChanged: (value) => form.priority = value
                }
                FieldError { text: form.priorityError }
                Item { width: 1; height: 8 }
                PickRow {
                    id: groupRow
                    objectName: "groupRow"
                    visible: form.showsGroup
                    icon: "view_agenda"
                    title: I18n.l.taskUiGroup
                    valueText: form.groupName
                    onTap: sheet.pickers.pickTaskGroup(groupRow, form.board, form.groupId, function (id) {
                        if (id !== undefined)
                            form.chooseGroup(id)
                    })
                }
                FieldError { text: form.groupError }
                PickRow {
                    id: peopleRow
                    objectName: "assigneesRow"
                    visible: form.onBoard
                    icon: "people"
                    title: I18n.l.taskUiAssignees
                    valueText: form.peopleLabel(form.assignees, I18n.l)
                    onTap: sheet.pickers.pickTaskAssignees(peopleRow, form.assignees, form.domain, function (people) {
                        if (people !== undefined)
                            form.setAssignees(people)
                    })
                }
                FieldError { text: form.assigneesError }
                DateRow {
                    id: startRow
                    objectName: "startRow"
                    icon: "event_available"
                    title: I18n.l.taskUiStartDate
                    date: form.startAt
                    onTap: sheet.pickDate(startRow, function (value) { form.startAt = value })
                }
                FieldError { text: form.startError }
                DateRow {
                    id: dueRow
                    objectName: "dueRow"
                    icon: "calendar_today"
                    title: I18n.l.taskUiDueDate
                    date: form.dueAt
                    onTap: sheet.pickDate(dueRow, function (value) { form.dueAt = value })
                }
                FieldError { text: form.dueError }
                Item { width: 1; height: 16 }
                PrimaryButton {
                    objectName: "saveButton"
                    width: parent.width
                    label: form.isNew ? I18n.l.todosAdd : I18n.l.taskUiSave
                    busy: form.busy
                    onClicked: sheet.submit()
                }
                Item { visible: !form.isNew; width: 1; height: 4 }
                SovraTextButton {
                    id: deleteButton
                    objectName: "deleteButton"
                    visible: !form.isNew
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: I18n.l.taskUiDelete
                    labelColor: AppColors.danger
                    onClicked: sheet.askDelete(deleteButton)
                }
            }
        }
    }

    // A refusal's text under the control it names.
    component FieldError: StyledText {
        visible: text !== ""
        x: 12
        width: parent ? parent.width - 24 : implicitWidth
        topPadding: 4
        wrapMode: Text.Wrap
        textStyle: AppTypography.fieldError
    }

    // A row whose value is picked elsewhere: the label and icon, then the value and a
    // chevron, the two at most 180 wide.
    component PickRow: SettingsRow {
        id: pick
        property string valueText: ""
        width: parent ? parent.width + 16 : implicitWidth
        x: -8
        trailing: Component {
            Row {
                spacing: 0
                StyledText {
                    objectName: "rowValue"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, 180 - 20)
                    textStyle: AppTypography.rowSubtitle
                    text: pick.valueText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron_right"
                    size: 20
                    color: AppColors.textMuted
                }
            }
        }
    }

    // A date row: "No due date" without a date.
    component DateRow: PickRow {
        // A date-time, or undefined for none.
        property var date
        valueText: date === undefined || date === null ? I18n.l.todosNoDate : TaskTextsModel.date(date, I18n.l, TaskTextsModel.zone)
    }

    // The note: one to four lines high, the label floating above the text; a longer note
    // scrolls inside the field and follows the cursor while typing.
    component NoteField: Rectangle {
        id: note
        property alias text: area.text
        property string errorText: ""
        readonly property alias area: area
        readonly property alias scroller: scroller
        implicitHeight: box.height + (errorLine.visible ? errorLine.implicitHeight + 4 : 0)
        color: "transparent"

        // The field's box: the label's band on top, the scrolling text under it.
        Rectangle {
            id: box
            objectName: "noteFieldBand"
            width: parent.width
            height: scroller.y + scroller.height
            radius: Theme.fieldRadius
            color: Theme.fieldFill
            border.width: area.activeFocus ? Theme.fieldFocusBorderWidth : Theme.fieldBorderWidth
            border.color: note.errorText !== "" ? Theme.fieldErrorBorder
                        : area.activeFocus ? Theme.fieldFocusBorder : Theme.fieldBorder
            // A press on the label's band goes to the text too (which Tab reaches).
            TapHandler { onTapped: area.forceActiveFocus() }
        }
        StyledText {
            x: Theme.fieldPaddingH
            y: area.activeFocus || area.text.length > 0 ? 6 : (box.height - height) / 2
            textStyle: area.activeFocus || area.text.length > 0 ? AppTypography.fieldFloatingLabel : AppTypography.fieldLabel
            text: I18n.l.todosNote
        }
        Flickable {
            id: scroller
            objectName: "noteScroller"
            y: Theme.fieldPaddingV + 6
            width: parent.width
            height: Math.max(48 - y, Math.min(area.contentHeight, 4 * area.lineHeight) + area.topPadding + area.bottomPadding)
            contentWidth: width
            contentHeight: area.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height
            /// Scrolls just enough to show `r` (a rectangle of the text area) inside the padding.
            function ensureVisible(r) {
                const top = r.y - area.topPadding
                const bottom = r.y + r.height + area.bottomPadding - height
                let y = contentY
                if (top < y)
                    y = top
                else if (bottom > y)
                    y = bottom
                contentY = Math.max(0, Math.min(y, contentHeight - height))
            }

            T.TextArea {
                id: area
                objectName: "noteArea"
                Accessible.name: I18n.l.todosNote
                // Tab and Shift+Tab leave the text for the next control, as in a form.
                Keys.onTabPressed: (event) => {
                    const back = (event.modifiers & Qt.ShiftModifier) !== 0
                    nextItemInFocusChain(!back).forceActiveFocus(back ? Qt.BacktabFocusReason : Qt.TabFocusReason)
                }
                Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                width: scroller.width
                height: Math.max(scroller.height, implicitHeight)
                readonly property real lineHeight: fontMetrics.height
                implicitHeight: contentHeight + topPadding + bottomPadding
                leftPadding: Theme.fieldPaddingH
                rightPadding: Theme.fieldPaddingH
                topPadding: 2
                bottomPadding: Theme.fieldPaddingV - 4
                wrapMode: TextEdit.Wrap
                font: AppTypography.fieldInput.font
                color: AppColors.text
                selectionColor: AppColors.withOpacity(AppColors.accent, 35)
                selectedTextColor: AppColors.text
                onCursorRectangleChanged: if (activeFocus) scroller.ensureVisible(cursorRectangle)
                onActiveFocusChanged: if (activeFocus) scroller.ensureVisible(cursorRectangle)
                cursorDelegate: Rectangle {
                    width: 1.5
                    color: AppColors.accent
                    visible: area.activeFocus && area.cursorVisible
                }
                FontMetrics {
                    id: fontMetrics
                    font: area.font
                }
            }
        }
        StyledText {
            id: errorLine
            visible: note.errorText !== ""
            x: Theme.fieldPaddingH
            y: box.height + 4
            width: parent.width - 2 * Theme.fieldPaddingH
            wrapMode: Text.Wrap
            textStyle: AppTypography.fieldError
            text: note.errorText
        }
    }
}
