import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Tasks

// One task with everything it has, as a page or as a side panel: the app bar (back or close,
// where the task belongs, edit and delete), the title, the properties, the note, the
// checklist, the files and the updates. The task is looked up live by its id, so every
// change of it shows at once; when it is gone (deleted here or elsewhere) the detail closes
// its own page or panel and whatever picker it had open, and nothing else.
Item {
    id: detail
    objectName: "taskDetail"
    AccountBound.closes: true
    property double taskId: 0
    /// The list it was opened from (handed on to the task form).
    property int kind: TasksModel.Mine
    property double boardId: 0
    property bool asPanel: false
    /// On a page: the stack it is on, for the form and the pages it opens.
    TaskScope.stack: asPanel ? null : T.StackView.view
    /// The view model (for tests).
    readonly property alias model: vm
    readonly property alias pickers: pickers
    /// The task form's opener (for tests).
    readonly property alias forms: forms
    /// Called once when the page leaves its stack (set by the opener).
    // A function: a function has no QML type.
    property var whenGone: null
    /// Asks the panel, or the caller of a page that is on no stack, to close.
    signal closeRequested()

    /// The detail is to close once it is on top again (something covers its page).
    property bool leavePending: false

    TaskDetailModel {
        id: vm
        taskId: detail.taskId
        onTaskChanged: if (!present) Qt.callLater(detail.leave)
    }
    TasksModel { id: tasks }
    TaskPickers {
        id: pickers
        tasks: tasks
    }
    TaskForms { id: forms }

    Component.onCompleted: if (!vm.present) Qt.callLater(detail.leave)
    T.StackView.onActivated: if (leavePending) Qt.callLater(detail.leave)
    // Popped by someone else (the shell's back, say).
    T.StackView.onRemoved: _gone()
    Component.onDestruction: _gone()
    function _gone() {
        const done = whenGone
        whenGone = null
        if (done)
            done()
    }

    /// Closes this detail only: its pickers and dialogs, then its panel or its own page.
    /// A page under other pages waits until it is on top again; a page with nothing under
    /// it stays, empty.
    function leave() {
        pickers.closeAll()
        // The task form goes with its detail; a refusal it still waits for reaches the
        // application's snack bar.
        if (forms.sheet)
            forms.sheet.leave()
        if (asPanel) {
            closeRequested()
            return
        }
        const view = T.StackView.view
        if (!view) {
            closeRequested()
            return
        }
        if (view.currentItem !== detail) {
            leavePending = true
            return
        }
        leavePending = false
        if (view.depth > 1) {
            view.pop()
            _gone()
        }
    }
    function back() {
        if (asPanel) {
            closeRequested()
            return
        }
        const view = T.StackView.view
        if (view && view.currentItem === detail && view.depth > 1) {
            view.pop()
            _gone()
        } else if (!view)
            closeRequested()
    }
    function confirmDelete() {
        pickers.confirmTaskAction(deleteButton, vm.task.title, I18n.l.todosDeleteTaskQuestion, function (yes) {
            // The pickers go with the detail, so a detail closed meanwhile hears nothing.
            if (yes && vm.present)
                vm.remove()
        })
    }

    Rectangle {
        anchors.fill: parent
        color: AppColors.background
    }

    // ---- the app bar ---------------------------------------------------------------------
    Rectangle {
        id: bar
        objectName: "detailBar"
        visible: vm.present
        width: parent.width
        height: Theme.appBarHeight
        color: Theme.appBarBackground

        SovraIconButton {
            id: leading
            objectName: "detailClose"
            x: 4
            anchors.verticalCenter: parent.verticalCenter
            iconName: detail.asPanel ? "close" : "arrow_back"
            iconColor: Theme.appBarForeground
            tooltip: detail.asPanel ? I18n.l.taskDetailClose : ""
            onClicked: detail.back()
        }
        Row {
            id: heading
            x: leading.x + leading.width + 8
            width: actions.x - x - 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            TaskDot {
                id: headingDot
                objectName: "headingDot"
                visible: vm.groupFound
                size: 10
                anchors.verticalCenter: parent.verticalCenter
                color: TaskTextsModel.groupColor(vm.group, AppColors.isDark)
            }
            StyledText {
                objectName: "detailHeading"
                width: heading.width - (headingDot.visible ? headingDot.width + heading.spacing : 0)
                anchors.verticalCenter: parent.verticalCenter
                textStyle: AppTypography.adjust(AppTypography.appBarTitle, { size: 15.5, color: AppColors.textSecondary })
                text: !vm.hasBoard ? I18n.l.workspacePersonal
                      : vm.groupFound ? vm.boardName + " · " + vm.group.name
                      : vm.boardName
                maximumLineCount: 1
                elide: Text.ElideRight
            }
        }
        Row {
            id: actions
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            SovraIconButton {
                id: editButton
                objectName: "detailEdit"
                iconName: "edit"
                iconColor: Theme.appBarForeground
                tooltip: I18n.l.taskDetailEdit
                onClicked: forms.edit(editButton, vm.task, detail.kind, detail.boardId)
            }
            SovraIconButton {
                id: deleteButton
                objectName: "detailDelete"
                iconName: "delete_outline"
                iconColor: Theme.appBarForeground
                tooltip: I18n.l.taskUiDelete
                onClicked: detail.confirmDelete()
            }
        }
    }

    // ---- the body ------------------------------------------------------------------------
    Flickable {
        id: flick
        objectName: "detailBody"
        visible: vm.present
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentWidth: width
        contentHeight: body.height + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: body
            width: flick.width

            Item { width: 1; height: 8 }
            StyledText {
                objectName: "detailTitle"
                x: 16
                width: body.width - 32
                textStyle: AppTypography.adjust(AppTypography.screenTitle, { size: 22, lineHeight: 1.25 })
                text: vm.task.title
                wrapMode: Text.Wrap
            }
            Item { width: 1; height: 12 }
            TaskProps {
                width: body.width
                detail: vm
                pickers: pickers
            }

            SectionHeader {
                objectName: "noteHeader"
                visible: vm.note !== ""
                width: body.width
                topSpace: 24
                title: I18n.l.todosNote
            }
            TaskNoteBlock {
                visible: vm.note !== ""
                width: body.width
                text: vm.note
            }

            SectionHeader {
                objectName: "checklistHeader"
                width: body.width
                topSpace: 24
                title: vm.checklistTally === "" ? I18n.l.taskDetailChecklist
                       : I18n.l.taskDetailChecklist + " · " + vm.checklistTally
            }
            TaskChecklist {
                objectName: "checklist"
                width: body.width
                detail: vm
                pickers: pickers
            }

            SectionHeader {
                objectName: "filesHeader"
                width: body.width
                topSpace: 24
                title: I18n.l.taskDetailFiles
            }
            TaskAttachmentsSection {
                width: body.width
                task: vm.task
            }

            SectionHeader {
                objectName: "updatesHeader"
                width: body.width
                topSpace: 24
                title: vm.task.updatesCount > 0 ? I18n.l.taskDetailUpdates + " · " + vm.task.updatesCount
                                                : I18n.l.taskDetailUpdates
            }
            TaskUpdatesSection {
                width: body.width
                taskId: detail.taskId
            }
        }
    }
}
