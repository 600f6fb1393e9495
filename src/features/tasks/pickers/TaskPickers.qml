import QtQuick
import Sovra
import Sovra.Tasks

// How the task views ask for a new value and report a refused change. A view puts one
// `TaskPickers` beside its content and calls its functions with the tapped control: on a
// wide window the choosers open as a menu right below that control, else as bottom sheets.
//
// Every picker ends with exactly one call of its `done`; `undefined` means dismissed:
//   pickTaskStatus(control, status, done)            done(TasksModel.Status)
//   pickTaskPriority(control, priority, done)        done(Picked): no value for the dash row
//   pickTaskDate(control, initial, title, done)      done(Picked): the day at 09:00, no value for Clear
//   pickTaskGroup(control, board, groupId, done)     done(group id); at once for a board without groups
//   pickGroupColor(control, colour, done)            done(colour text)
//   pickTaskAssignees(control, people, domain, done) done(TaskAssignee list)
//   askTaskName(control, hint, title, domains, initial, done)  done({ name, domain })
//   confirmTaskAction(control, message, title, done) done(true) only for Delete
//
// runTaskAction(control, task) waits for a TasksModel action and shows a failure's message
// on the snack bar nearest to the control (`TaskScopes.messengerOf`).
// The editors (editTaskStatus, editTaskPriority, editTaskDue, editTaskStart, editTaskGroup,
// editTaskPeople) take that snack bar first, open their picker with the task's value and
// run the matching change unless the picker was dismissed; their optional `done` follows
// with the action's result, or undefined when nothing ran. closeAll() dismisses whatever is
// open.
//
// openTaskDetail(control, task, adopt, done) shows a task's detail: on a wide window as a side
// panel at the window's right edge, else as a page pushed on the stack nearest to the control
// (`TaskScopes.stackOf`). `adopt` first takes in a task that no loaded
// list holds. `done()` follows when the panel or the page has closed.
Item {
    id: pickers
    /// The actions the editors run (the pickers' own list model unless given).
    property TasksModel tasks: ownTasks
    /// The chooser, and the date picker and confirmation once made (for tests).
    readonly property alias chooser: chooser
    readonly property DatePicker datePicker: datePick.item
    readonly property TaskAlertDialog confirmDialog: confirmPick.item

    TasksModel { id: ownTasks }

    function isWideTasks(control) {
        const window = control ? control.Window.window : null
        return TaskPickerLogic.isWide(window ? window.width : 0)
    }

    // ---- the detail ----------------------------------------------------------------------

    function openTaskDetail(control, task, adopt, done) {
        if (adopt)
            tasks.adopt(task)
        const onBoard = task.boardId !== undefined && task.boardId !== null
        const args = { taskId: task.id, kind: onBoard ? TasksModel.Board : TasksModel.Personal, boardId: onBoard ? task.boardId : 0 }
        const window = control ? control.Window.window : null
        if (window && isWideTasks(control)) {
            // Owned by the window, so that it outlives the view that opened it.
            args.parent = window.contentItem
            const panel = TaskDetailLogic.make(Qt.resolvedUrl("TaskDetailPanel.qml"), window.contentItem, args)
            if (!panel) {
                if (done)
                    done()
                return null
            }
            panel.closed.connect(function () {
                TaskDetailLogic.release(panel)
                if (done)
                    done()
            })
            panel.show()
            return panel
        }
        const stack = TaskScopes.stackOf(control)
        if (!stack) {
            if (done)
                done()
            return null
        }
        args.asPanel = false
        args.whenGone = done || null
        // By address: the stack makes the page in its own context, which outlives this view.
        return stack.push(Qt.resolvedUrl("TaskDetailScreen.qml"), args)
    }
    // ---- choosers ------------------------------------------------------------------------

    function pickTaskStatus(control, current, done) {
        const rows = [TasksModel.Todo, TasksModel.Doing, TasksModel.Stuck, TasksModel.Done].map(s => ({
            value: s, label: TaskTextsModel.statusLabel(s, I18n.l), dot: TaskTextsModel.statusColor(s, AppColors.isDark)
        }))
        chooser.choose(control, rows, current, I18n.l.taskUiStatus, function (picked) {
            done(picked === undefined ? undefined : picked.value)
        })
    }
    function pickTaskPriority(control, current, done) {
        const rows = [{ value: TasksModel.NoPriority, label: TaskTextsModel.priorityLabel(TasksModel.NoPriority, I18n.l), dash: true }]
        for (const p of [TasksModel.Low, TasksModel.Medium, TasksModel.High, TasksModel.Urgent])
            rows.push({ value: p, label: TaskTextsModel.priorityLabel(p, I18n.l), flag: TaskTextsModel.priorityColor(p, AppColors.isDark) })
        chooser.choose(control, rows, current, I18n.l.taskUiPriority, function (picked) {
            if (picked === undefined)
                done(undefined)
            else
                done(picked.value === TasksModel.NoPriority ? TaskPickerLogic.picked() : picked)
        })
    }
    function pickTaskGroup(control, board, current, done) {
        const groups = board ? board.groups : []
        if (groups.length === 0) {
            done(undefined)
            return
        }
        const rows = groups.map(g => ({ value: g.id, label: g.name, dot: TaskTextsModel.groupColor(g, AppColors.isDark) }))
        const shown = current !== undefined && current !== null ? current : groups[0].id
        chooser.choose(control, rows, shown, I18n.l.taskUiGroup, function (picked) {
            done(picked === undefined ? undefined : picked.value)
        })
    }

    TaskChooser { id: chooser }

    // ---- the others, one file each --------------------------------------------------------

    function pickTaskDate(control, initial, title, done) {
        datePick.pick(initial, title, done)
    }
    TaskDatePicker { id: datePick }

    function pickGroupColor(control, current, done) {
        colorPick.pick(current, done)
    }
    TaskColorPicker { id: colorPick }

    function pickTaskAssignees(control, current, domain, done) {
        const window = control ? control.Window.window : null
        // The window's height when the picker opens.
        const maxHeight = window ? (isWideTasks(control) ? Math.min(0.85 * window.height, 600) : 0.8 * window.height) : 600
        peoplePick.pick(current, domain, maxHeight, done)
    }
    TaskPeopleSheet { id: peoplePick }

    function askTaskName(control, hint, title, domains, initial, done) {
        namePick.pick(hint, title, domains, initial, done)
    }
    TaskNameSheet { id: namePick }

    function confirmTaskAction(control, message, title, done) {
        confirmPick.pick(message, title, done)
    }
    TaskConfirmPicker { id: confirmPick }

    // ---- running -----------------------------------------------------------------------------

    function runTaskAction(control, task, done) {
        runTaskActionWith(TaskScopes.messengerOf(control), task, done)
    }
    /// Waits for a TasksModel action; a refusal shows its message on `messenger` (nothing
    /// without one). `done(result)` follows either way.
    function runTaskActionWith(messenger, task, done) {
        task.then(function (result) {
            if (!result.ok && messenger) {
                messenger.hide()
                messenger.show(result.error.message)
            }
            if (done)
                done(result)
        })
    }

    // ---- editors -----------------------------------------------------------------------------

    function editTaskStatus(control, task, done) {
        const messenger = TaskScopes.messengerOf(control)
        pickTaskStatus(control, tasks.statusOf(task), function (status) {
            if (status === undefined)
                return _skip(done)
            runTaskActionWith(messenger, pickers.tasks.setStatus(task, status), done)
        })
    }
    function editTaskPriority(control, task, done) {
        const messenger = TaskScopes.messengerOf(control)
        pickTaskPriority(control, tasks.priorityOf(task), function (picked) {
            if (picked === undefined)
                return _skip(done)
            const priority = picked.hasValue ? picked.value : TasksModel.NoPriority
            runTaskActionWith(messenger, pickers.tasks.setPriority(task, priority), done)
        })
    }
    function editTaskDue(control, task, done) {
        const messenger = TaskScopes.messengerOf(control)
        pickTaskDate(control, task.dueAt, I18n.l.taskUiDueDate, function (picked) {
            if (picked === undefined)
                return _skip(done)
            runTaskActionWith(messenger, pickers.tasks.setDue(task, picked.hasValue ? picked.value : undefined), done)
        })
    }
    function editTaskStart(control, task, done) {
        const messenger = TaskScopes.messengerOf(control)
        pickTaskDate(control, task.startAt, I18n.l.taskUiStartDate, function (picked) {
            if (picked === undefined)
                return _skip(done)
            runTaskActionWith(messenger, pickers.tasks.setStart(task, picked.hasValue ? picked.value : undefined), done)
        })
    }
    function editTaskGroup(control, task, board, done) {
        const messenger = TaskScopes.messengerOf(control)
        pickTaskGroup(control, board, task.groupId, function (groupId) {
            if (groupId === undefined)
                return _skip(done)
            runTaskActionWith(messenger, pickers.tasks.moveToGroup(task, groupId), done)
        })
    }
    function editTaskPeople(control, task, board, done) {
        const messenger = TaskScopes.messengerOf(control)
        pickTaskAssignees(control, task.assignees, board ? board.domain : undefined, function (people) {
            if (people === undefined)
                return _skip(done)
            runTaskActionWith(messenger, pickers.tasks.setAssignees(task, people), done)
        })
    }

    /// Closes whatever picker is open, as a dismissal.
    function closeAll() {
        chooser.dismiss()
        for (const loader of [datePick, colorPick, confirmPick]) {
            if (loader.item && loader.item.visible)
                loader.item.close()
        }
        peoplePick.close()
        namePick.close()
    }

    function _skip(done) {
        if (done)
            done(undefined)
    }
}
