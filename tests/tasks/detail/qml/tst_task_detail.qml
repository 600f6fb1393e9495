import QtQuick
import QtQuick.Window
import QtQuick.Templates as T
import QtTest
import Sovra
import Sovra.Tasks

// The task detail as the task views open it: a page on a narrow window's stack that closes
// only itself when its task is deleted elsewhere (its open picker too, and never a page over
// it), the side panel of a wide window whose refused delete is told on the application's
// snack bar, and the checklist's add, toggle and remove with refusals rolled back.
Item {
    id: root
    width: 400
    height: 300

    AppColorsScope { id: scope; mode: "light" }

    // Another view of the same tasks (a board or list elsewhere).
    TasksModel { id: elsewhere }

    Component {
        id: windowComp
        Window {
            id: win
            width: 800
            height: 760
            visible: true
            property alias pickers: pickers
            property alias stack: stack
            property alias base: base
            property alias opener: opener
            T.StackView {
                id: stack
                anchors.fill: parent
                initialItem: base
            }
            Item {
                id: base
                objectName: "basePage"
                TaskScope.stack: stack
                Rectangle {
                    id: opener
                    x: 20
                    y: 20
                    width: 120
                    height: 40
                }
            }
            // The pickers of the view that opens the detail.
            TaskPickers { id: pickers }
        }
    }
    Component {
        id: coverPage
        Rectangle {
            objectName: "coverPage"
            color: "#808080"
        }
    }

    TestCase {
        id: testCase
        name: "TaskDetail"
        when: windowShown

        property int closings: 0
        function closedOnce() { closings++ }

        function initTestCase() {
            ThemeEnv.animationsEnabled = false
            I18n.setLanguage("en")
        }
        function init() {
            closings = 0
            Tasks.reset()
        }
        function makeWindow(width) {
            const win = createTemporaryObject(windowComp, root, { width: width })
            verify(win)
            tryCompare(win, "visible", true)
            waitForRendering(win.contentItem)
            return win
        }
        function openPage(win, task) {
            const page = win.pickers.openTaskDetail(win.opener, task, false, closedOnce)
            verify(page, "a page")
            compare(win.stack.currentItem, page)
            verify(!page.asPanel)
            tryCompare(page.model, "present", true)
            waitForRendering(page)
            return page
        }
        function openDuePicker(page) {
            const row = findChild(page, "dueRow")
            verify(row)
            mouseClick(row.cell)
            let picker = null
            tryVerify(() => (picker = page.pickers.datePicker) !== null && picker.opened)
            return picker
        }

        SignalSpy { id: pickerClosed; signalName: "closed" }

        function test_page_closes_itself_when_its_task_is_deleted_elsewhere() {
            const win = makeWindow(800)
            const task = Tasks.personalTask()
            verify(task.id > 0)
            const page = openPage(win, task)
            compare(win.stack.depth, 2)
            compare(findChild(page, "detailHeading").text, "Personal")

            const picker = openDuePicker(page)
            pickerClosed.clear()
            pickerClosed.target = picker
            elsewhere.remove(Tasks.live(task.id))
            // Its picker closed and its own page gone; the page under it stays.
            tryCompare(win.stack, "depth", 1)
            compare(win.stack.currentItem, win.base)
            compare(pickerClosed.count, 1)
            tryCompare(testCase, "closings", 1)
        }

        function test_covered_page_waits_and_never_pops_the_page_over_it() {
            const win = makeWindow(800)
            const task = Tasks.boardTask()
            verify(task.id > 0)
            const page = openPage(win, task)
            const picker = openDuePicker(page)
            const cover = win.stack.push(coverPage)
            compare(win.stack.depth, 3)

            elsewhere.remove(Tasks.live(task.id))
            tryCompare(picker, "opened", false)
            // The page over the detail stays on top; the detail leaves once it is on top again.
            wait(50)
            compare(win.stack.depth, 3)
            compare(win.stack.currentItem, cover)
            compare(closings, 0)
            win.stack.pop()
            tryCompare(win.stack, "depth", 1)
            compare(win.stack.currentItem, win.base)
            tryCompare(testCase, "closings", 1)
        }

        function test_panel_shows_a_refused_delete_on_the_application_snack_bar() {
            const win = makeWindow(1400)
            const task = Tasks.boardTask()
            verify(task.id > 0)
            let panel = win.pickers.openTaskDetail(win.opener, task, false, closedOnce)
            verify(panel, "a panel")
            tryCompare(panel, "opened", true)
            compare(panel.width, 560)
            compare(panel.x, 1400 - 560)
            const detail = panel.detail
            verify(detail.asPanel)
            tryCompare(detail.model, "present", true)
            // A board task with its group: the board's name and the group's, after the dot.
            const heading = findChild(detail, "detailHeading")
            compare(heading.text, detail.model.boardName + " · " + detail.model.group.name)
            verify(findChild(detail, "headingDot").visible)
            verify(findChild(detail, "groupRow").visible)
            verify(findChild(detail, "assigneesRow").visible)
            compare(win.stack.depth, 1)

            Tasks.fail("delete", 422)
            mouseClick(findChild(detail, "detailDelete"))
            let confirm = null
            tryVerify(() => (confirm = detail.pickers.confirmDialog) !== null && confirm.opened)
            compare(confirm.message, task.title)
            mouseClick(findChild(confirm, "confirmDelete"))
            // The task left the lists: the panel closed at once, and the refusal is told where
            // it can still be read.
            tryCompare(testCase, "closings", 1)
            tryCompare(Snacks.host, "key", "taskDeleteRefused")
            verify(Snacks.host.text.indexOf("Scripted failure") >= 0, Snacks.host.text)
            tryVerify(() => Tasks.live(task.id) !== undefined)
            verify(Tasks.onServer(task.id))
            Snacks.host.hide()
        }

        // The form of an existing task goes with the detail that opened it, which closes as
        // the task leaves the lists: its refused delete is still told, and the task is back.
        function test_form_delete_refused_from_the_detail_data() {
            return [{ tag: "panel", width: 1400 }, { tag: "page", width: 800 }]
        }
        function test_form_delete_refused_from_the_detail(data) {
            const win = makeWindow(data.width)
            const task = Tasks.boardTask()
            verify(task.id > 0)
            const opened = win.pickers.openTaskDetail(win.opener, task, false, closedOnce)
            verify(opened)
            const detail = data.tag === "panel" ? opened.detail : opened
            compare(detail.asPanel, data.tag === "panel")
            tryCompare(detail.model, "present", true)
            waitForRendering(detail)
            mouseClick(findChild(detail, "detailEdit"))
            let sheet = null
            tryVerify(() => (sheet = detail.forms.sheet) !== null && sheet.opened)
            Snacks.host.showText("before")
            Tasks.fail("delete", 422)
            mouseClick(findChild(sheet.contentItem, "deleteButton"))
            let confirm = null
            tryVerify(() => (confirm = detail.forms.pickers.confirmDialog) !== null && confirm.opened)
            mouseClick(findChild(confirm, "confirmDelete"))
            tryCompare(testCase, "closings", 1)
            tryCompare(Snacks.host, "key", "taskDeleteRefused")
            verify(Snacks.host.text.indexOf("Scripted failure") >= 0, Snacks.host.text)
            tryVerify(() => Tasks.live(task.id) !== undefined)
            verify(Tasks.onServer(task.id))
            Snacks.host.hide()
        }

        // A click beside an open chooser dismisses the chooser alone: the panel under it stays.
        function test_a_click_beside_a_chooser_keeps_the_panel() {
            const win = makeWindow(1400)
            const task = Tasks.boardTask()
            const panel = win.pickers.openTaskDetail(win.opener, task, false, closedOnce)
            tryCompare(panel, "opened", true)
            const detail = panel.detail
            tryCompare(detail.model, "present", true)
            waitForRendering(detail)
            const row = findChild(detail, "statusRow")
            mouseClick(row.cell)
            const chooser = detail.pickers.chooser
            tryCompare(chooser, "shownAs", PanelForm.Menu)
            tryVerify(() => chooser.shownItem && chooser.shownItem.opened)
            mouseClick(win.contentItem, 40, win.height - 40) // beside the menu and the panel
            tryCompare(chooser, "shownAs", PanelForm.None)
            wait(50)
            verify(panel.opened, "the panel stays")
            compare(closings, 0)
            panel.close()
            tryCompare(testCase, "closings", 1)
        }

        function test_checklist_add_toggle_remove_and_refusals() {
            const win = makeWindow(1400)
            const task = Tasks.personalTask()
            verify(task.id > 0)
            const before = task.checklist.length
            const panel = win.pickers.openTaskDetail(win.opener, task, false, closedOnce)
            tryCompare(panel, "opened", true)
            const detail = panel.detail
            tryCompare(detail.model, "present", true)
            // A personal task: no group, people or author rows.
            compare(findChild(detail, "detailHeading").text, "Personal")
            verify(!findChild(detail, "groupRow").visible)
            verify(!findChild(detail, "assigneesRow").visible)
            verify(!findChild(detail, "authorRow").visible)

            const field = findChild(detail, "stepField")
            const header = findChild(detail, "checklistHeader")
            // Blanks add nothing and stay in the field.
            field.text = "   "
            field.accepted()
            compare(detail.model.checklist.count, before)
            compare(field.text, "   ")

            field.text = "  Order concrete "
            field.accepted()
            compare(field.text, "")
            verify(field.activeFocus || field.focus)
            compare(detail.model.checklist.count, before + 1)
            // Shown at once, then confirmed by the service: a real id and a remove button.
            verify(findChild(detail, "step-Order concrete") !== null)
            let step = null
            tryVerify(() => (step = findChild(detail, "step-Order concrete")) !== null && step.stepId > 0)
            tryVerify(() => findChild(step, "stepRemove").visible)
            compare(header.title, "Checklist · " + detail.model.checklistTally)

            mouseClick(findChild(step, "stepToggle"))
            tryCompare(step, "isDone", true)
            tryVerify(() => Tasks.stepDoneOnServer(task.id, step.stepId) === true)

            // A refused toggle comes back, with its message on the panel's snack bar.
            Tasks.fail("checklist_toggle", 422)
            mouseClick(findChild(step, "stepToggle"))
            tryVerify(() => panel.snack.bar !== null && panel.snack.bar.open)
            verify(panel.snack.bar.message.indexOf("Scripted failure") >= 0, panel.snack.bar.message)
            tryCompare(step, "isDone", true)

            // A refused remove puts the entry back; then one that goes through.
            panel.snack.hide()
            Tasks.fail("checklist_remove", 422)
            mouseClick(findChild(step, "stepRemove"))
            tryVerify(() => findChild(detail, "step-Order concrete") !== null && panel.snack.bar.open)
            tryCompare(detail.model.checklist, "count", before + 1)
            step = findChild(detail, "step-Order concrete")
            // The entry came back as a new row: laid out before it is tapped.
            waitForItemPolished(findChild(detail, "checklist"))
            waitForRendering(detail)
            mouseClick(findChild(step, "stepRemove"))
            tryCompare(detail.model.checklist, "count", before)
            verify(findChild(detail, "step-Order concrete") === null)

            // A tap beside the panel closes it.
            mouseClick(win.contentItem, 200, 400)
            tryCompare(testCase, "closings", 1)
        }

        // Screenshots of the panel and the page in both palettes, when asked for.
        function test_shots_data() {
            return [{ tag: "light", mode: "light" }, { tag: "dark", mode: "dark" }]
        }
        function test_shots(data) {
            if (Tasks.shotsDir === "")
                skip("SOVRA_SHOTS_DIR is not set")
            scope.mode = data.mode
            const task = Tasks.boardTask()
            const wide = makeWindow(1400)
            wide.height = 900
            const panel = wide.pickers.openTaskDetail(wide.opener, task, false, closedOnce)
            tryCompare(panel, "opened", true)
            waitForRendering(wide.contentItem)
            wait(300)
            grabImage(wide.contentItem).save(Tasks.shotsDir + "/detail-panel-" + data.mode + ".png")
            panel.close()
            tryCompare(testCase, "closings", 1)

            const narrow = makeWindow(420)
            narrow.height = 860
            const page = openPage(narrow, task)
            waitForRendering(narrow.contentItem)
            wait(300)
            grabImage(narrow.contentItem).save(Tasks.shotsDir + "/detail-page-" + data.mode + ".png")
            scope.mode = "light"
        }
    }
}
