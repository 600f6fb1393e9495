import QtQuick
import QtQuick.Window
import QtQuick.Templates as T
import QtTest
import Sovra
import Sovra.Tasks

// The narrow tasks screen in a 420 px window on a page stack, as the shell shows it, against
// the stand-in's demo tasks: the entry list and its pages, the new-task button, the task
// form (new, on a board, refused and kept, a field's refusal in place) and a new board.
Item {
    id: root
    width: 400
    height: 300

    Component {
        id: windowComp
        Window {
            id: win
            width: 420
            height: 860
            visible: true
            color: AppColors.background
            property alias stack: stack
            property alias screen: screen
            T.StackView {
                id: stack
                anchors.fill: parent
                initialItem: TasksScreen {
                    id: screen
                    stack: stack
                }
            }
        }
    }

    TestCase {
        name: "TaskNarrow"
        when: windowShown

        function initTestCase() {
            ThemeEnv.animationsEnabled = false
            I18n.setLanguage("en")
        }
        function init() {
            Tasks.reset()
            verify(Tasks.signIn("nurlan@nurlan-tikinti.az"))
        }

        function makeWindow() {
            const win = createTemporaryObject(windowComp, root)
            verify(win)
            tryCompare(win, "visible", true)
            waitForRendering(win.contentItem)
            return win
        }
        /// The entry row with that object name, scrolled into view.
        function entry(win, name) {
            const list = win.screen.list
            let found = null
            tryVerify(function () {
                for (let i = 0; i < list.count; ++i) {
                    list.positionViewAtIndex(i, ListView.Contain)
                    const item = list.itemAtIndex(i)
                    if (item && item.item && item.item.objectName === name) {
                        found = item.item
                        return true
                    }
                }
                return false
            }, 5000, name)
            return found
        }
        /// The form that `forms` (a TaskForms) opened, once open.
        function openForm(forms) {
            tryVerify(() => forms.sheet !== null && forms.sheet.opened, 5000, "the form")
            return forms.sheet
        }
        /// The form of `forms` has closed (and gone).
        function formClosed(forms) {
            tryVerify(() => forms.sheet === null, 5000, "the form closed")
        }
        function typeTitle(sheet, text) {
            sheet.titleField.forceActiveFocus()
            sheet.titleField.selectAll()
            sheet.titleField.remove(0, sheet.titleField.length)
            sheet.titleField.insert(0, text)
            sheet.form.title = sheet.titleField.text
        }
        /// What the delegate at `index` of `list` shows, once made.
        function listItem(list, index) {
            let found = null
            tryVerify(() => {
                list.positionViewAtIndex(index, ListView.Contain)
                const slot = list.itemAtIndex(index)
                found = slot ? slot.item : null
                return found !== null
            }, 5000, "row " + index)
            return found
        }
        function pushPage(win, name) {
            mouseClick(entry(win, name))
            tryCompare(win.stack, "depth", 2)
            const page = win.stack.currentItem
            compare(page.objectName, "taskListScreen")
            return page
        }

        function test_entries_and_pages() {
            const win = makeWindow()
            const mine = entry(win, "tasksMyWork")
            tryVerify(() => Number(mine.count) > 0, 5000, "My work's open count")
            compare(mine.title, "My work")
            const open = Tasks.personalOpen("nurlan@nurlan-tikinti.az")
            verify(open > 0)
            compare(entry(win, "tasksPersonal").value, String(open))
            const boardId = Tasks.boardNamed("Nərimanov obyekti")
            const row = entry(win, "tasksBoard_" + boardId)
            compare(row.title, "Nərimanov obyekti")
            verify(Number(row.value) > 0)
            verify(entry(win, "tasksNewBoard"), "a manager may make boards")

            // A board's page: its name, the board's body, a new-task button.
            let page = pushPage(win, "tasksBoard_" + boardId)
            compare(findChild(page, "listAppBar").title, "Nərimanov obyekti")
            compare(page.body.kind, TasksModel.Board)
            compare(page.body.boardId, boardId)
            verify(page.body.content)
            verify(findChild(page, "newTaskButton").visible)
            page.back()
            tryCompare(win.stack, "depth", 1)

            // My work's page has no new-task button.
            page = pushPage(win, "tasksMyWork")
            compare(findChild(page, "listAppBar").title, "My work")
            verify(!findChild(page, "newTaskButton").visible)
            page.back()
            tryCompare(win.stack, "depth", 1)

            // The personal list: sections by status, a toggle goes to the service.
            page = pushPage(win, "tasksPersonal")
            const personal = page.body.content
            compare(personal.objectName, "personalTaskList")
            tryCompare(personal.model, "shown", PersonalTasksModel.List, 5000)
            const list = personal.list
            tryVerify(() => list.count > 0)
            const first = listItem(list, 0)
            compare(first.objectName, "statusHeader")
            verify(first.title.indexOf(" · ") > 0)
            const rowItem = listItem(list, 1)
            const task = rowItem.task
            const wasDone = task.doneAt !== undefined
            mouseClick(findChild(rowItem, "statusButton"))
            tryVerify(() => {
                const live = Tasks.live(task.id)
                return live !== undefined && (live.doneAt !== undefined) !== wasDone
            }, 5000, "the toggle")
            tryVerify(() => Tasks.taskTitled(task.title).status === (wasDone ? "todo" : "done"), 5000)
        }

        function test_page_of_an_unlisted_board_keeps_its_title() {
            const win = makeWindow()
            entry(win, "tasksPersonal")
            const page = win.screen.openView(TasksModel.Board, 987654, "Köhnə lövhə")
            tryCompare(win.stack, "depth", 2)
            compare(findChild(page, "listAppBar").title, "Köhnə lövhə")
            verify(!page.listed)
            verify(!findChild(page, "boardMenuSlot").visible, "no menu")
            verify(findChild(page, "newTaskButton").visible)
        }

        function test_deleting_the_board_from_its_page_leaves_it() {
            const win = makeWindow()
            const boardId = Tasks.boardNamed("Tender sənədləri")
            const page = pushPage(win, "tasksBoard_" + boardId)
            const slot = findChild(page, "boardMenuSlot")
            tryVerify(() => slot.item !== null && slot.visible, 5000, "the manager's menu")
            const button = slot.item
            mouseClick(findChild(button, "boardMenuButton"))
            tryVerify(() => button.menu.opened)
            mouseClick(findChild(button.menu.contentItem, "boardMenuDelete"))
            tryVerify(() => button.pickers.confirmDialog && button.pickers.confirmDialog.opened)
            mouseClick(findChild(button.pickers.confirmDialog, "confirmDelete"))
            tryCompare(win.stack, "depth", 1, 5000)
            compare(Tasks.boardNamed("Tender sənədləri"), 0)
        }

        function test_quick_add_without_managed_domains_opens_the_form() {
            verify(Tasks.signIn("aysel@nurlan-tikinti.az"))
            const win = makeWindow()
            entry(win, "tasksPersonal")
            verify(!win.screen.model.canManage)
            mouseClick(findChild(win.screen, "newTaskButton"))
            const sheet = openForm(win.screen.forms)
            verify(!win.screen.choiceSheet.opened, "no choice for a non-manager")
            compare(findChild(sheet.contentItem, "formHeading").text, "New task")
            verify(!findChild(sheet.contentItem, "groupRow").visible)
            verify(!findChild(sheet.contentItem, "assigneesRow").visible)
            typeTitle(sheet, "  Aysel-in yeni işi  ")
            mouseClick(findChild(sheet.contentItem, "saveButton"))
            formClosed(win.screen.forms)
            const made = Tasks.taskTitled("Aysel-in yeni işi")
            verify(made !== undefined, "created")
            compare(made.boardId, 0)
            compare(made.assignees.length, 0)
        }

        function test_quick_add_choice_for_a_manager() {
            const win = makeWindow()
            entry(win, "tasksPersonal")
            mouseClick(findChild(win.screen, "newTaskButton"))
            tryCompare(win.screen.choiceSheet, "opened", true)
            mouseClick(findChild(win.screen.choiceSheet.contentItem, "choiceTask"))
            const sheet = openForm(win.screen.forms)
            compare(sheet.kind, TasksModel.Personal)
            verify(!sheet.form.onBoard)
        }

        function test_board_page_task_lands_in_the_first_group() {
            const win = makeWindow()
            const boardId = Tasks.boardNamed("Nərimanov obyekti")
            const page = pushPage(win, "tasksBoard_" + boardId)
            mouseClick(findChild(page, "newTaskButton"))
            const sheet = openForm(page.forms)
            const groupRow = findChild(sheet.contentItem, "groupRow")
            verify(groupRow.visible)
            compare(sheet.form.groupId, Tasks.firstGroup(boardId))
            verify(findChild(sheet.contentItem, "assigneesRow").visible)
            compare(findChild(sheet.contentItem, "assigneesRow").valueText, "Unassigned")
            typeTitle(sheet, "Armatur sifarişi")
            mouseClick(findChild(sheet.contentItem, "saveButton"))
            formClosed(page.forms)
            const made = Tasks.taskTitled("Armatur sifarişi")
            compare(made.boardId, boardId)
            compare(made.groupId, Tasks.firstGroup(boardId))
        }

        // A refused save keeps the sheet and what was typed; the form is busy while the
        // service works, and closes once it agrees.
        function test_refused_save_keeps_the_text() {
            const win = makeWindow()
            const page = pushPage(win, "tasksPersonal")
            mouseClick(findChild(page, "newTaskButton"))
            const sheet = openForm(page.forms)
            typeTitle(sheet, "Smeta yoxlanışı")
            sheet.noteField.area.text = "iki nüsxə"
            compare(Tasks.probe("fail", { action: "create", status: 500 }), 204)
            mouseClick(findChild(sheet.contentItem, "saveButton"))
            tryVerify(() => sheet.messenger.bar && sheet.messenger.bar.open, 5000, "the refusal on the sheet")
            compare(sheet.messenger.bar.message, "Scripted failure (create).")
            verify(sheet.opened)
            verify(!sheet.form.busy)
            compare(sheet.titleField.text, "Smeta yoxlanışı")
            compare(sheet.noteField.text, "iki nüsxə")
            compare(Tasks.taskTitled("Smeta yoxlanışı"), undefined)

            compare(Tasks.probe("hold", { action: "create" }), 204)
            mouseClick(findChild(sheet.contentItem, "saveButton"))
            tryCompare(sheet.form, "busy", true)
            wait(100)
            verify(sheet.opened, "open while the service works")
            compare(Tasks.probe("release", { action: "create" }), 204)
            formClosed(page.forms)
            compare(Tasks.taskTitled("Smeta yoxlanışı").note, "iki nüsxə")
        }

        // The note field keeps four lines high; a longer note scrolls inside it, following the
        // cursor while typing, and the field takes focus by pointer and by Tab.
        function test_note_scrolls_to_the_cursor() {
            const win = makeWindow()
            win.requestActivate()
            tryVerify(() => win.active)
            const page = pushPage(win, "tasksPersonal")
            mouseClick(findChild(page, "newTaskButton"))
            const sheet = openForm(page.forms)
            const field = sheet.noteField
            const area = field.area
            tryVerify(() => sheet.titleField.activeFocus)
            keyClick(Qt.Key_Tab)
            verify(area.activeFocus, "Tab reaches the note")
            sheet.titleField.forceActiveFocus()
            mouseClick(field, field.width / 2, field.height / 2)
            verify(area.activeFocus, "a click reaches the note")
            const empty = field.height
            for (let i = 1; i <= 10; ++i) {
                if (i > 1)
                    keyClick(Qt.Key_Return)
                keyClick(Qt.Key_0 + (i % 10))
            }
            compare(area.text.split("\n").length, 10)
            compare(sheet.form.note, area.text)
            // Four lines high at most, the text taller than that.
            verify(field.height > empty && field.height < empty + 4 * area.lineHeight, field.height)
            verify(area.contentHeight > 8 * area.lineHeight)
            // The cursor, where the field shows it.
            const shown = () => {
                const r = area.mapToItem(field, area.cursorRectangle.x, area.cursorRectangle.y)
                return r.y >= 0 && r.y + area.cursorRectangle.height <= field.height
            }
            compare(area.cursorPosition, area.length)
            verify(shown(), "the cursor on the last line is shown")
            // Back up to the first line by keyboard: the field follows.
            for (let i = 0; i < 9; ++i)
                keyClick(Qt.Key_Up)
            compare(area.cursorRectangle.y, area.positionToRectangle(0).y)
            verify(shown(), "the cursor on the first line is shown")
            sheet.close()
            formClosed(page.forms)
        }

        function test_refusal_of_a_field_shows_under_it() {
            const win = makeWindow()
            const page = pushPage(win, "tasksPersonal")
            mouseClick(findChild(page, "newTaskButton"))
            const sheet = openForm(page.forms)
            const longTitle = "x".repeat(301)
            typeTitle(sheet, longTitle)
            mouseClick(findChild(sheet.contentItem, "saveButton"))
            tryCompare(sheet.form, "titleError", "The title is too long.", 5000)
            compare(sheet.titleField.errorText, "The title is too long.")
            verify(sheet.form.errorInPlace)
            verify(!sheet.messenger.bar || !sheet.messenger.bar.open, "no snack bar besides")
            verify(sheet.opened)
            compare(sheet.titleField.text, longTitle)
        }

        function test_refused_delete_keeps_the_sheet() {
            const win = makeWindow()
            const page = pushPage(win, "tasksPersonal")
            const personal = page.body.content
            tryCompare(personal.model, "shown", PersonalTasksModel.List, 5000)
            const task = listItem(personal.list, 1).task
            const sheet = page.forms.edit(page, task, TasksModel.Personal, 0)
            tryCompare(sheet, "opened", true)
            compare(findChild(sheet.contentItem, "formHeading").text, "Tasks")
            compare(sheet.titleField.text, task.title)
            typeTitle(sheet, task.title + " (dəyişib)")
            compare(Tasks.probe("fail", { action: "delete", status: 500 }), 204)
            mouseClick(findChild(sheet.contentItem, "deleteButton"))
            let confirm = null
            tryVerify(() => (confirm = page.forms.pickers.confirmDialog) !== null && confirm.opened)
            mouseClick(findChild(confirm, "confirmDelete"))
            tryVerify(() => sheet.messenger.bar && sheet.messenger.bar.open, 5000)
            compare(sheet.messenger.bar.message, "Scripted failure (delete).")
            verify(sheet.opened)
            compare(sheet.titleField.text, task.title + " (dəyişib)")
            verify(Tasks.taskTitled(task.title) !== undefined, "still there")
            verify(Tasks.live(task.id) !== undefined, "back in the list")
        }

        function test_new_board_opens_its_page() {
            const win = makeWindow()
            mouseClick(entry(win, "tasksNewBoard"))
            let form = null
            tryVerify(() => (form = findChild(win.contentItem, "nameForm")) !== null, 5000)
            const domains = findChild(form, "domainSwitch")
            verify(domains.visible, "two managed domains: a choice")
            const firstDomain = domains.values[0]
            compare(domains.selected, firstDomain)
            findChild(form, "nameField").text = "Anbar"
            mouseClick(findChild(form, "nameSave"))
            tryCompare(win.stack, "depth", 2, 5000)
            const page = win.stack.currentItem
            tryCompare(findChild(page, "listAppBar"), "title", "Anbar")
            const id = Tasks.boardNamed("Anbar")
            verify(id > 0)
            compare(page.boardId, id)
            compare(Tasks.boardDomain(id), firstDomain)
            verify(win.screen.model.entries.indexOf("board:" + id) >= 0, "listed at home")
        }

        function test_new_board_with_on_created_stays() {
            const win = makeWindow()
            entry(win, "tasksPersonal")
            let created = null
            win.screen.forms.newBoard(win.screen, function (board) { created = board })
            let form = null
            tryVerify(() => (form = findChild(win.contentItem, "nameForm")) !== null, 5000)
            findChild(form, "nameField").text = "Ofis təchizatı"
            mouseClick(findChild(form, "nameSave"))
            tryVerify(() => created !== null, 5000)
            compare(created.name, "Ofis təchizatı")
            wait(50)
            compare(win.stack.depth, 1)
        }
    }
}
