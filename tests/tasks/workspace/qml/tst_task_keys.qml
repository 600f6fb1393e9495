import QtQuick
import QtTest
import Sovra
import Sovra.Tasks
import SovraTest

// The tasks screens by keyboard alone against the stand-in: a task opened from My work, the
// table and the kanban, its status, priority and due date changed, a card moved by its status
// sheet, a task added on a board and an assignee picked, with keys only; and Tab over each
// screen.
Item {
    id: page
    width: 1300
    height: 800

    Rectangle { anchors.fill: parent; color: AppColors.background }

    Component {
        id: workspaceComp
        TasksWorkspace { width: page.width; height: page.height }
    }
    Component {
        id: listComp
        TasksModel {}
    }
    Component {
        id: modeComp
        TaskBoardModeModel {}
    }

    TestCase {
        name: "TaskKeys"
        when: windowShown

        readonly property string nurlan: "nurlan@nurlan-tikinti.az"

        function init() {
            Inbox.setLanguage("en")
        }
        function cleanup() {
            const mode = createTemporaryObject(modeComp, page)
            mode.mode = TaskBoardModeModel.Table
        }
        function find(root, name) {
            const item = findChild(root, name)
            verify(item, "no " + name)
            return item
        }
        /// The workspace on `list` ("mine", "personal", "table" or "kanban": board 1).
        function workspaceOn(list) {
            verify(Inbox.start([nurlan]))
            if (list === "table" || list === "kanban") {
                const mode = createTemporaryObject(modeComp, page)
                mode.mode = list === "kanban" ? TaskBoardModeModel.Kanban : TaskBoardModeModel.Table
            }
            const view = createTemporaryObject(workspaceComp, page)
            tryVerify(() => view.workspace.hasView, 5000, "a list is shown")
            const kind = list === "mine" ? TasksModel.Mine : list === "personal" ? TasksModel.Personal : TasksModel.Board
            if (kind !== TasksModel.Mine)
                view.workspace.select(kind, kind === TasksModel.Board ? 1 : 0)
            // The list's load is over, so that its rows stay the ones shown.
            const tasks = createTemporaryObject(listComp, page, { kind: kind, boardId: kind === TasksModel.Board ? 1 : 0 })
            tryVerify(() => tasks.loaded && !tasks.fetching, 5000, "the list is loaded")
            waitForRendering(view)
            return view
        }
        function focused() {
            return page.Window.window.activeFocusItem
        }
        /// The item named `name` that holds the focus, or null.
        function focusedIn(name) {
            for (let item = focused(); item; item = item.parent) {
                if (item.objectName === name)
                    return item
            }
            return null
        }
        /// The popup's item that holds the focus (its parent is the window's overlay), or null.
        function focusedPopup() {
            let item = focused()
            while (item && item.parent && item.parent.parent && item.parent.parent.parent)
                item = item.parent
            return item && item.parent && item.parent.parent && !item.parent.parent.parent ? item : null
        }
        /// The task detail of the popup that has the focus, or null.
        function detailWithFocus() {
            const popup = focusedPopup()
            return popup ? findChild(popup, "taskDetail") : null
        }
        function focusedName() {
            return focused() ? focused().objectName : ""
        }
        /// Tab until `item` has the focus.
        function tabTo(item) {
            for (let i = 0; i < 200 && !item.activeFocus; ++i)
                keyClick(Qt.Key_Tab)
            verify(item.activeFocus, "Tab reaches " + (item.objectName || item))
        }
        /// The first task row of the list `listName` in `view`: the item named `rowName` in an
        /// entry, else a painted row (a table row or a kanban card).
        function firstRow(view, listName, rowName) {
            let row = null
            tryVerify(() => {
                const list = findChild(view, listName)
                if (!list)
                    return false
                for (let i = 0; i < list.count && !row; ++i) {
                    const entry = list.itemAtIndex(i)
                    if (!entry)
                        continue
                    const painted = entry.item !== undefined ? entry.item : entry
                    row = rowName ? findChild(entry, rowName)
                        : painted && painted.visualFocus !== undefined && painted.title !== undefined ? painted : null
                }
                return row !== null
            }, 5000, "a row in " + listName)
            return row
        }
        /// The write the stand-in got since `mark` (the last one).
        function lastWrite(mark) {
            let writes = []
            tryVerify(() => { writes = Tasks.writesSince(mark); return writes.length > 0 }, 5000, "a write")
            return writes[writes.length - 1]
        }

        // Open a task from each list with the keys, then change one of its properties in the
        // detail with the keys: the stand-in gets the change.
        function test_openAndChange_data() {
            return [
                { tag: "my work, status", list: "mine", rows: "myWorkList", row: "rowMain", home: "rowMain",
                  prop: "statusRow", field: "status" },
                { tag: "table, priority", list: "table", rows: "boardTableList", row: "", home: "groupToggleButton",
                  prop: "priorityRow", field: "priority" },
                { tag: "kanban, due date", list: "kanban", rows: "kanbanList-0", row: "", home: "",
                  prop: "dueRow", field: "due_at" }
            ]
        }
        function test_openAndChange(data) {
            const view = workspaceOn(data.list)
            const row = firstRow(view, data.rows, data.row)
            tabTo(row)
            // Down and Up, End and Home move between the list's rows.
            keyClick(Qt.Key_Down)
            verify(!row.activeFocus && focused() !== null, "Down leaves the first row")
            keyClick(Qt.Key_Up)
            verify(row.activeFocus, "Up comes back")
            keyClick(Qt.Key_End)
            verify(!row.activeFocus, "End goes to the last row")
            keyClick(Qt.Key_Home)
            if (data.home === "" || data.home === data.row)
                verify(row.activeFocus, "Home goes to the first row")
            else
                compare(focusedName(), data.home)
            tabTo(row)
            keyClick(Qt.Key_Return)

            let detail = null
            tryVerify(() => { detail = detailWithFocus(); return detail !== null }, 5000, "the detail has the focus")
            const cell = find(find(detail, data.prop), "valueCell")
            tabTo(cell)
            const mark = Tasks.mark()
            keyClick(Qt.Key_Return)
            if (data.field === "due_at") {
                tryVerify(() => focused() && findChild(focused(), "monthGrid") !== null, 5000, "the date picker has the focus")
                keyClick(Qt.Key_Right)
                keyClick(Qt.Key_Return)
            } else {
                tryVerify(() => focusedName().startsWith("choice-"), 5000, "the chooser has the focus")
                keyClick(Qt.Key_Tab)
                keyClick(Qt.Key_Return)
            }
            const write = lastWrite(mark)
            compare(write.method, "PATCH")
            verify(write.body[data.field] !== undefined, JSON.stringify(write.body))
            // Escape closes the chooser or picker, then the panel, and the focus goes back.
            tryVerify(() => cell.activeFocus, 5000, "the focus is back on the detail's row")
            keyClick(Qt.Key_Escape)
            tryVerify(() => detailWithFocus() === null, 5000, "the panel is closed")
            tryVerify(() => row.activeFocus || focusedName() === "rowMain", 5000, "the focus is back on the list")
        }

        // An assignee picked by keys alone: from a board task's detail, Tab to "Add person",
        // Enter opens the people's panel with the keys in it, Tab to someone not on the task, Space
        // marks them and Enter on Save sends the people; the stand-in gets them.
        function test_pickAnAssigneeByKeys() {
            const view = workspaceOn("table")
            const row = firstRow(view, "boardTableList", "")
            tabTo(row)
            keyClick(Qt.Key_Return)
            let detail = null
            tryVerify(() => { detail = detailWithFocus(); return detail !== null }, 5000, "the detail has the focus")
            tabTo(find(detail, "addPersonButton"))
            keyClick(Qt.Key_Return)
            let picker = null
            tryVerify(() => {
                const panel = focusedPopup()
                picker = panel ? findChild(panel, "assigneePicker") : null
                return picker !== null
            }, 5000, "the people's panel has the focus")
            let free = null
            tryVerify(() => { free = findChild(picker, "freeMark"); return free !== null }, 5000, "someone not on the task")
            const candidate = free.parent
            const email = candidate.email
            tabTo(candidate)
            keyClick(Qt.Key_Space)
            tryVerify(() => candidate.chosen, 3000, "marked")
            tabTo(find(picker, "assigneesSave"))
            const mark = Tasks.mark()
            keyClick(Qt.Key_Return)
            const write = lastWrite(mark)
            verify(JSON.stringify(write.body).indexOf(email) >= 0, write.method + " " + write.path + " " + JSON.stringify(write.body))
            tryVerify(() => findChild(detail, "assignee-" + email) !== null, 5000, "the person's chip")
        }

        // A table row's cells by keys: Right goes to the status pill, whose chooser sets the status.
        function test_tableCellsByKeys() {
            const view = workspaceOn("table")
            const row = firstRow(view, "boardTableList", "")
            tabTo(row)
            compare(row.keyCell, TaskTableRow.TitleCell)
            // The ring goes round the chosen cell, not the whole row.
            const ring = findChild(row, "focusRing")
            verify(ring && ring.visible, "the ring shows for the keyboard's focus")
            verify(ring.width > 0 && ring.width < row.width, "the ring is the title cell's: " + ring.width)
            const titleX = ring.x
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Right)
            compare(row.keyCell, TaskTableRow.StatusCell)
            verify(row.visualFocus)
            verify(ring.visible && ring.x > titleX, "the ring moved to the status pill: " + ring.x)
            const mark = Tasks.mark()
            keyClick(Qt.Key_Return)
            tryVerify(() => focusedName().startsWith("choice-"), 5000, "the status chooser has the focus")
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            const write = lastWrite(mark)
            compare(write.method, "PATCH")
            verify(write.body.status !== undefined, JSON.stringify(write.body))
            tryVerify(() => row.activeFocus, 5000, "the focus is back on the row")
            compare(row.keyCell, TaskTableRow.StatusCell)
        }

        // The kanban's card moves with its status sheet from the menu key.
        function test_kanbanCardMovesByKeys() {
            const view = workspaceOn("kanban")
            const card = firstRow(view, "kanbanList-0", "")
            tabTo(card)
            const mark = Tasks.mark()
            keyClick(Qt.Key_Menu)
            tryVerify(() => focusedName().startsWith("cardStatus-"), 5000, "the status sheet has the focus")
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Return)
            const write = lastWrite(mark)
            compare(write.method, "PATCH")
            compare(write.body.status, "doing")
        }

        // A task added on a board's table and on a kanban column with the keys.
        function test_addTaskByKeys_data() {
            return [
                { tag: "table", list: "table" },
                { tag: "kanban", list: "kanban" }
            ]
        }
        function test_addTaskByKeys(data) {
            const view = workspaceOn(data.list)
            let target = null
            if (data.list === "table") {
                tryVerify(() => { target = findChild(view, "taskAddInput"); return target !== null }, 5000)
            } else {
                target = find(view, "kanbanAddHint-0")
            }
            tabTo(target)
            if (data.list === "kanban") {
                keyClick(Qt.Key_Space)
                tryVerify(() => focused() && focused().objectName === "taskAddInput", 5000, "the field has the focus")
            }
            const mark = Tasks.mark()
            keyClick(Qt.Key_K)
            keyClick(Qt.Key_E)
            keyClick(Qt.Key_Y)
            keyClick(Qt.Key_Return)
            const write = lastWrite(mark)
            compare(write.method, "POST")
            compare(write.body.title, "key")
        }

        // Tab from the top of each screen visits every control once, in order, and comes back.
        function test_tabOrder_data() {
            return [
                { tag: "my work", list: "mine" },
                { tag: "board table", list: "table" },
                { tag: "kanban", list: "kanban" },
                { tag: "personal list", list: "personal" },
                { tag: "task detail", list: "mine", open: "detail" },
                { tag: "task form", list: "personal", open: "form" }
            ]
        }
        function test_tabOrder(data) {
            const view = workspaceOn(data.list)
            let scope = view
            if (data.open === "detail") {
                tabTo(firstRow(view, "myWorkList", "rowMain"))
                keyClick(Qt.Key_Return)
                tryVerify(() => detailWithFocus() !== null, 5000)
                scope = focusedPopup()
            } else if (data.open === "form") {
                tabTo(find(view, "headerNewTask"))
                keyClick(Qt.Key_Return)
                tryVerify(() => focusedIn("titleField") !== null, 5000, "the form starts on its title")
                scope = focusedPopup()
            }
            waitForRendering(scope)
            const w = TabWalk.walk(scope)
            compare(w.missing, [], "missing")
            compare(w.repeated, [], "repeated")
            compare(w.outside, [], "outside")
            compare(w.unnamed, [], "unnamed")
            verify(w.returned, "returned: " + w.visited)
            verify(w.backwards, "backwards")
        }
    }
}
