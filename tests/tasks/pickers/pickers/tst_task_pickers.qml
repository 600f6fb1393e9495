import QtQuick
import QtQuick.Window
import QtTest
import Sovra
import Sovra.Tasks

// The task pickers as the task views use them, in a wide and a narrow window, and the
// editors against the stand-in: a change that goes through, one the service refuses (its
// message on the nearest snack bar, the old value back) and a dismissed picker.
Item {
    id: root
    width: 400
    height: 300

    AppColorsScope { mode: "light" }

    Component {
        id: windowComp
        Window {
            id: win
            width: 1200
            height: 800
            visible: true
            property alias pickers: pickers
            property alias button: button
            property alias holder: holder
            Item {
                id: holder
                anchors.fill: parent
                // The snack bar of this part of the window: what runTaskAction reaches first.
                TaskScope.messenger: messenger
                property var messenger: QtObject {
                    property var shown: []
                    property int hides: 0
                    function show(text) { shown.push(text) }
                    function hide() { hides++ }
                }
                Rectangle {
                    id: button
                    x: 100
                    y: 120
                    width: 120
                    height: 32
                }
            }
            TaskPickers { id: pickers }
        }
    }

    TestCase {
        name: "TaskPickers"
        when: windowShown

        property var results: []
        function record(value) { results.push(value) }

        function init() {
            results = []
            Tasks.reset()
        }
        function initTestCase() {
            ThemeEnv.animationsEnabled = false
            I18n.setLanguage("en")
        }
        function makeWindow(width) {
            const win = createTemporaryObject(windowComp, root, { width: width })
            verify(win)
            tryCompare(win, "visible", true)
            waitForRendering(win.contentItem)
            return win
        }
        function shownRow(win, value) {
            const shown = win.pickers.chooser.shownItem
            return shown ? findChild(shown.contentItem, "choice-" + value) : null
        }
        /// The row of `value` once the menu or sheet is open.
        function openedRow(win, value) {
            tryVerify(() => win.pickers.chooser.shownItem && win.pickers.chooser.shownItem.opened)
            const row = shownRow(win, value)
            verify(row, "row " + value)
            return row
        }

        function test_status_menu_below_the_control_on_a_wide_window() {
            const win = makeWindow(1200)
            win.pickers.pickTaskStatus(win.button, TasksModel.Doing, record)
            tryCompare(win.pickers.chooser, "shownAs", PanelForm.Menu)
            tryVerify(() => win.pickers.chooser.shownItem && win.pickers.chooser.shownItem.opened)
            const menu = win.pickers.chooser.shownItem
            // Its left edge on the control's, its top on the control's bottom; no title.
            compare(menu.x, 100)
            compare(menu.y, 152)
            verify(menu.width >= 200)
            const doing = shownRow(win, TasksModel.Doing)
            verify(doing)
            verify(findChild(doing, "currentMark").visible)
            verify(!findChild(shownRow(win, TasksModel.Todo), "currentMark").visible)
            compare(doing.height, 40)
            mouseClick(shownRow(win, TasksModel.Stuck))
            tryCompare(results, "length", 1)
            compare(results[0], TasksModel.Stuck)
            tryCompare(win.pickers.chooser, "shownAs", PanelForm.None)
        }

        function test_narrow_sheet_with_title_and_dismissal() {
            const win = makeWindow(999)
            win.pickers.pickTaskStatus(win.button, TasksModel.Todo, record)
            tryCompare(win.pickers.chooser, "shownAs", PanelForm.Sheet)
            tryVerify(() => win.pickers.chooser.shownItem && win.pickers.chooser.shownItem.opened)
            compare(findChild(win.pickers.chooser.shownItem.contentItem, "chooserTitle").text, "Status")
            win.pickers.chooser.dismiss()
            tryCompare(results, "length", 1)
            compare(results[0], undefined)
        }

        function test_priority_dash_is_a_pick_without_value() {
            const win = makeWindow(1200)
            win.pickers.pickTaskPriority(win.button, TasksModel.High, record)
            verify(findChild(openedRow(win, TasksModel.High), "currentMark").visible)
            mouseClick(openedRow(win, TasksModel.NoPriority))
            tryCompare(results, "length", 1)
            verify(results[0] !== undefined)
            verify(!results[0].hasValue)
            // Dismissed: no pick at all.
            win.pickers.pickTaskPriority(win.button, TasksModel.High, record)
            tryVerify(() => win.pickers.chooser.shownItem && win.pickers.chooser.shownItem.opened)
            // A tap beside the menu.
            mouseClick(win.contentItem, 600, 600)
            tryCompare(results, "length", 2)
            compare(results[1], undefined)
        }

        // By keys alone, in the menu and in the sheet: the current choice has the keyboard,
        // End and Home reach the last and the first row, Down the next, and Return picks.
        function test_chooser_by_keys_data() {
            return [
                { tag: "menu", width: 1200, form: PanelForm.Menu },
                { tag: "sheet", width: 999, form: PanelForm.Sheet }
            ]
        }
        function test_chooser_by_keys(data) {
            const win = makeWindow(data.width)
            win.requestActivate()
            tryVerify(() => win.active)
            win.pickers.pickTaskStatus(win.button, TasksModel.Doing, record)
            tryCompare(win.pickers.chooser, "shownAs", data.form)
            const rows = win.pickers.chooser.rows
            const first = openedRow(win, rows[0].value)
            const last = shownRow(win, rows[rows.length - 1].value)
            tryVerify(() => shownRow(win, TasksModel.Doing).activeFocus, 3000, "the current choice")
            keyClick(Qt.Key_End)
            verify(last.activeFocus, "End: the last")
            keyClick(Qt.Key_Home)
            verify(first.activeFocus, "Home: the first")
            keyClick(Qt.Key_Down)
            verify(shownRow(win, rows[1].value).activeFocus, "Down: the next")
            keyClick(Qt.Key_Return)
            tryCompare(results, "length", 1)
            compare(results[0], rows[1].value)
        }

        function test_group_chooser() {
            const win = makeWindow(1200)
            const bare = Tasks.board(0)
            verify(bare !== undefined, "a board without groups")
            win.pickers.pickTaskGroup(win.button, bare, undefined, record)
            compare(results.length, 1)
            compare(results[0], undefined)
            compare(win.pickers.chooser.shownAs, PanelForm.None)

            const board = Tasks.board(2)
            verify(board !== undefined, "a board with groups")
            // No group yet: the first group carries the check.
            win.pickers.pickTaskGroup(win.button, board, undefined, record)
            verify(findChild(openedRow(win, board.groups[0].id), "currentMark").visible)
            verify(!findChild(openedRow(win, board.groups[1].id), "currentMark").visible)
            mouseClick(openedRow(win, board.groups[1].id))
            tryCompare(results, "length", 2)
            compare(results[1], board.groups[1].id)
        }

        function test_group_colour_marks_exactly_the_current_text_data() {
            return [{ tag: "as written", current: "#1D9E75", marked: "#1D9E75" },
                    { tag: "lower case", current: "#1d9e75", marked: "" }]
        }
        function test_group_colour_marks_exactly_the_current_text(data) {
            const win = makeWindow(1200)
            win.pickers.pickGroupColor(win.button, data.current, record)
            tryVerify(() => findSwatch(win, "#1D9E75") !== null)
            for (const text of TaskPickerLogic.palette)
                compare(findSwatch(win, text).isCurrent, text === data.marked, text)
            mouseClick(findSwatch(win, "#D85A30"))
            tryCompare(results, "length", 1)
            compare(results[0], "#D85A30")
        }
        function findSwatch(win, text) {
            return findChild(win.contentItem, "swatch-" + text)
        }

        function test_date_picker() {
            const win = makeWindow(1200)
            // No initial date: no Clear, today selected.
            win.pickers.pickTaskDate(win.button, undefined, "Due date", record)
            let picker = null
            tryVerify(() => (picker = win.pickers.datePicker) !== null && picker.opened)
            verify(!findChild(picker, "dateClear").visible)
            compare(findChild(picker, "dateTitle").text, "Due date")
            const today = new Date()
            compare(picker.selected.getDate(), today.getDate())
            picker.select(new Date(today.getFullYear(), 2, 5))
            picker.choose()
            tryCompare(results, "length", 1)
            verify(results[0].hasValue)
            const chosen = results[0].value
            compare(chosen.getMonth(), 2)
            compare(chosen.getDate(), 5)
            compare(chosen.getHours(), 9)
            compare(chosen.getMinutes(), 0)

            // Seven years back starts on 1 January five years back; Clear gives no value.
            const old = new Date(today.getFullYear() - 7, 5, 1, 12)
            win.pickers.pickTaskDate(win.button, old, "Due date", record)
            tryVerify(() => picker.opened)
            verify(findChild(picker, "dateClear").visible)
            compare(picker.selected.getFullYear(), today.getFullYear() - 5)
            compare(picker.selected.getMonth(), 0)
            compare(picker.selected.getDate(), 1)
            mouseClick(findChild(picker, "dateClear"))
            tryCompare(results, "length", 2)
            verify(!results[1].hasValue)

            // Cancel: no pick.
            win.pickers.pickTaskDate(win.button, old, "Due date", record)
            tryVerify(() => picker.opened)
            mouseClick(findChild(picker, "dateCancel"))
            tryCompare(results, "length", 3)
            compare(results[2], undefined)
        }

        function test_name_form_data() {
            return [{ tag: "two domains", domains: ["a.az", "b.az"], switchShown: true, domain: "a.az" },
                    { tag: "one domain", domains: ["a.az"], switchShown: false, domain: "a.az" },
                    { tag: "none", domains: [], switchShown: false, domain: undefined }]
        }
        function test_name_form(data) {
            const win = makeWindow(1200)
            win.pickers.askTaskName(win.button, "Name", "New board", data.domains, "", record)
            let form = null
            tryVerify(() => (form = findChild(win.contentItem, "nameForm")) !== null)
            compare(findChild(form, "domainSwitch").visible, data.switchShown)
            const field = findChild(form, "nameField")
            field.text = "   "
            mouseClick(findChild(form, "nameSave"))
            wait(50)
            compare(results.length, 0, "blanks keep the form open")
            field.text = "  Satış  "
            mouseClick(findChild(form, "nameSave"))
            tryCompare(results, "length", 1)
            compare(results[0].name, "Satış")
            compare(results[0].domain, data.domain)
        }

        function test_confirm() {
            const win = makeWindow(1200)
            win.pickers.confirmTaskAction(win.button, "Delete this task?", "Delete", record)
            let dialog = null
            tryVerify(() => (dialog = win.pickers.confirmDialog) !== null && dialog.opened)
            // A tap beside the dialog: false.
            mouseClick(win.contentItem, 10, 10)
            tryCompare(results, "length", 1)
            compare(results[0], false)
            win.pickers.confirmTaskAction(win.button, "Delete this task?", "Delete", record)
            tryVerify(() => dialog.opened)
            mouseClick(findChild(dialog, "confirmDelete"))
            tryCompare(results, "length", 2)
            compare(results[1], true)
        }

        function test_assignees_offer_the_staff_and_return_the_choice_in_order() {
            const win = makeWindow(1200)
            win.pickers.pickTaskAssignees(win.button, [], "nurlan-tikinti.az", record)
            let list = null
            tryVerify(() => (list = findChild(win.contentItem, "assigneeList")) !== null && list.visible && list.count > 1,
                      5000)
            // The user is on the staff list, so nobody is put before it.
            let first = null
            tryVerify(() => (first = findChild(list, "candidate-aysel@nurlan-tikinti.az")) !== null)
            mouseClick(first)
            let second = null
            tryVerify(() => (second = findChild(list, "candidate-rashad@nurlan-tikinti.az")) !== null)
            mouseClick(second)
            tryVerify(() => findChild(findChild(list, "candidate-rashad@nurlan-tikinti.az"), "chosenMark") !== null)
            mouseClick(findChild(win.contentItem, "assigneesSave"))
            tryCompare(results, "length", 1)
            compare(results[0].length, 2)
            compare(results[0][0].email, "aysel@nurlan-tikinti.az")
            compare(results[0][1].email, "rashad@nurlan-tikinti.az")
        }

        function test_editor_changes_the_task() {
            const win = makeWindow(1200)
            const task = Tasks.personalTask()
            const target = win.pickers.tasks.statusOf(task) === TasksModel.Stuck ? TasksModel.Doing : TasksModel.Stuck
            win.pickers.editTaskStatus(win.button, task, record)
            mouseClick(openedRow(win, target))
            tryCompare(results, "length", 1, 5000)
            verify(results[0].ok)
            compare(Tasks.statusOnServer(task.id), target === TasksModel.Stuck ? "stuck" : "doing")
            compare(win.holder.messenger.shown.length, 0)
        }

        function test_refused_edit_shows_its_message_and_puts_the_value_back() {
            const win = makeWindow(1200)
            const task = Tasks.personalTask()
            const before = win.pickers.tasks.priorityOf(task)
            const target = before === TasksModel.Urgent ? TasksModel.Low : TasksModel.Urgent
            Tasks.fail("edit", 500)
            win.pickers.editTaskPriority(win.button, task, record)
            mouseClick(openedRow(win, target))
            tryCompare(results, "length", 1, 5000)
            verify(!results[0].ok)
            const messenger = win.holder.messenger
            compare(messenger.shown.length, 1)
            compare(messenger.shown[0], results[0].error.message)
            verify(messenger.shown[0] !== "")
            verify(messenger.hides >= 1)
            compare(win.pickers.tasks.priorityOf(Tasks.live(task.id)), before)
        }

        function test_dismissed_editor_changes_nothing() {
            const win = makeWindow(1200)
            const task = Tasks.personalTask()
            win.pickers.editTaskDue(win.button, task, record)
            let picker = null
            tryVerify(() => (picker = win.pickers.datePicker) !== null && picker.opened)
            compare(findChild(picker, "dateTitle").text, "Due date")
            mouseClick(findChild(picker, "dateCancel"))
            tryCompare(results, "length", 1)
            compare(results[0], undefined)
        }
    }
}
