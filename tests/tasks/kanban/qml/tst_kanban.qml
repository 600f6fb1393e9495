import QtQuick
import QtQuick.Window
import QtTest
import Sovra
import Sovra.Tasks

// The kanban of a demo board in a window of its own: on a wide window a card dragged to
// another column changes the task's status (one row leaves its column, one enters the
// other), its own column takes nothing, and a refused change brings the card back with the
// service's message; on a narrow window nothing can be dragged and a tap opens the status
// sheet.
Item {
    id: root
    width: 400
    height: 300

    AppColorsScope { mode: "light" }

    Component {
        id: windowComp
        Window {
            width: 1200
            height: 760
            visible: true
            property alias kanban: kanban
            property alias holder: holder
            Item {
                id: holder
                anchors.fill: parent
                // The snack bar of this part of the window: what a refusal reaches first.
                TaskScope.messenger: messenger
                property var messenger: QtObject {
                    property var shown: []
                    function show(text) { shown.push(text) }
                    function hide() {}
                }
                BoardKanban {
                    id: kanban
                    anchors.fill: parent
                }
            }
        }
    }
    Component {
        id: spyComp
        SignalSpy {}
    }

    TestCase {
        name: "BoardKanban"
        when: windowShown

        property double boardId: 0

        function initTestCase() {
            ThemeEnv.animationsEnabled = false
            I18n.setLanguage("en")
            boardId = Tasks.board()
            verify(boardId > 0)
        }
        function init() {
            Tasks.reset()
        }

        function makeKanban(width) {
            const win = createTemporaryObject(windowComp, root, { width: width })
            verify(win)
            tryCompare(win, "visible", true)
            win.kanban.boardId = boardId
            win.kanban.model.load()
            tryVerify(() => win.kanban.model.todo.count + win.kanban.model.doing.count > 0, 5000,
                      "columns " + win.kanban.model.todo.count + " " + win.kanban.model.doing.count)
            waitForRendering(win.contentItem)
            return win
        }
        function column(win, status) { return findChild(win.kanban, "kanbanColumn-" + status) }
        function entryOf(win, task) {
            let entry = null
            tryVerify(() => (entry = findChild(win.kanban, "kanbanEntry-" + task.id)) !== null, 5000,
                      "no card for " + task.id + " " + JSON.stringify(columnKeys(win.kanban.model.todo)))
            return entry
        }
        function columnKeys(model) {
            const out = []
            for (let i = 0; i < model.count; ++i)
                out.push(model.get(i).id)
            return out
        }
        function spy(target, signal) {
            return createTemporaryObject(spyComp, root, { target: target, signalName: signal })
        }
        /// Presses on the entry, moves in steps to `to` (a point in the entry's coordinates)
        /// calling `during` on the way, and lets go there.
        function dragEntry(entry, to, during) {
            const from = Qt.point(30, 20)
            mousePress(entry, from.x, from.y)
            const steps = 12
            for (let i = 1; i <= steps; ++i) {
                mouseMove(entry, from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps)
                wait(10) // the drag's moves reach the drop areas through the event queue
                if (during)
                    during(i, from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps)
            }
            mouseRelease(entry, to.x, to.y)
        }

        function test_drop_on_another_column_changes_the_status() {
            const win = makeKanban(1200)
            const kanban = win.kanban
            verify(kanban.wide)
            verify(kanban.layout.inRow)
            const task = Tasks.taskWithStatus(boardId, "todo")
            verify(task)
            const entry = entryOf(win, task)
            const todo = column(win, TasksModel.Todo)
            const doing = column(win, TasksModel.Doing)
            const spies = {
                todoOut: spy(kanban.model.todo, "rowsRemoved"), doingIn: spy(kanban.model.doing, "rowsInserted"),
                stuckIn: spy(kanban.model.stuck, "rowsInserted"), doneIn: spy(kanban.model.done, "rowsInserted"),
                resets: spy(kanban.model.doing, "modelReset")
            }
            const target = doing.mapToItem(entry, doing.width / 2, 140)
            compare(Tasks.probe("tasks/hold", { action: "edit" }), 204)
            let sawOwnColumn = false, sawTarget = false
            dragEntry(entry, target, function (step, x, y) {
                if (kanban.draggedTask === undefined)
                    return
                // The copy follows the pointer, held where the card was grabbed, and the
                // card itself stays faded in its column.
                const copy = findChild(kanban, "kanbanDragCopy")
                const p = entry.mapToItem(kanban, x, y)
                fuzzyCompare(copy.x, p.x - 30, 1)
                fuzzyCompare(copy.y, p.y - 20, 1)
                compare(copy.width, todo.width - 16)
                compare(entry.opacity, 0.35)
                if (todo.contains(entry.mapToItem(todo, x, y))) {
                    sawOwnColumn = true
                    verify(!todo.highlighted, "its own column takes nothing")
                }
                if (doing.contains(entry.mapToItem(doing, x, y))) {
                    sawTarget = true
                    verify(doing.highlighted)
                }
            })
            verify(sawOwnColumn && sawTarget, "the drag went from the own column to the other")
            compare(kanban.draggedTask, undefined)
            verify(!doing.highlighted)
            // At once, while the service holds its answer; then on the service too.
            tryVerify(() => columnKeys(kanban.model.doing).indexOf(task.id) >= 0, 1000)
            verify(columnKeys(kanban.model.todo).indexOf(task.id) < 0)
            compare(Tasks.probe("tasks/release", { action: "edit" }), 204)
            tryVerify(() => Tasks.statusOnServer(task.id) === "doing", 5000)
            wait(50)
            compare(spies.todoOut.count, 1)
            compare(spies.doingIn.count, 1)
            compare(spies.stuckIn.count + spies.doneIn.count + spies.resets.count, 0)
            compare(win.holder.messenger.shown.length, 0)
            // Letting go of a drag is no tap.
            compare(findChild(win.contentItem, "taskDetailPanel"), null)
        }

        // A card opens by a click and by the accessible press (the row frame's `press()`).
        function test_wide_tap_opens_the_task_beside_the_board_data() {
            return [{ tag: "click", how: "click" }, { tag: "accessible press", how: "press" }]
        }
        function test_wide_tap_opens_the_task_beside_the_board(data) {
            const win = makeKanban(1200)
            const kanban = win.kanban
            compare(kanban.pickers, null, "nothing made for editing before a card is used")
            const task = kanban.model.doing.get(0)
            const entry = entryOf(win, task)
            if (data.how === "click")
                mouseClick(entry, 40, 20)
            else
                entry.press()
            let panel = null
            tryVerify(() => (panel = findChild(win.contentItem, "taskDetailPanel")) !== null)
            tryVerify(() => panel.opened)
            compare(panel.taskId, task.id)
            verify(kanban.pickers !== null)
            panel.close()
            tryVerify(() => findChild(win.contentItem, "taskDetailPanel") === null)
        }

        function test_refused_change_brings_the_card_back_with_its_message() {
            const win = makeKanban(1200)
            const kanban = win.kanban
            const task = Tasks.taskWithStatus(boardId, "doing")
            const entry = entryOf(win, task)
            const stuck = column(win, TasksModel.Stuck)
            compare(Tasks.probe("tasks/fail", { action: "edit", status: 500, times: 1 }), 204)
            dragEntry(entry, stuck.mapToItem(entry, stuck.width / 2, 140))
            const messenger = win.holder.messenger
            tryCompare(messenger.shown, "length", 1, 5000)
            verify(messenger.shown[0] !== "")
            verify(columnKeys(kanban.model.doing).indexOf(task.id) >= 0, "back in its column")
            verify(columnKeys(kanban.model.stuck).indexOf(task.id) < 0)
            compare(Tasks.statusOnServer(task.id), "doing")
        }

        function test_narrow_drags_nothing_and_sets_the_status_in_a_sheet() {
            const win = makeKanban(700)
            const kanban = win.kanban
            verify(!kanban.wide)
            verify(!kanban.layout.inRow)
            compare(kanban.layout.columnWidth, 300)
            const task = Tasks.taskWithStatus(boardId, "stuck")
            const entry = entryOf(win, task)
            const stuckOut = spy(kanban.model.stuck, "rowsRemoved")
            const doing = column(win, TasksModel.Doing)
            dragEntry(entry, Qt.point(entry.width + 120, 40), function () {
                compare(kanban.draggedTask, undefined)
                verify(!doing.highlighted)
            })
            wait(100)
            compare(stuckOut.count, 0)
            compare(Tasks.statusOnServer(task.id), "stuck")

            // The sheet: its title, the current status checked; choosing it changes nothing.
            function openSheet() {
                const shown = findChild(win.kanban, "kanbanEntry-" + task.id)
                mouseClick(shown, 40, 20)
                tryVerify(() => kanban.cardSheet && kanban.cardSheet.opened)
                return kanban.cardSheet
            }
            let sheet = openSheet()
            compare(findChild(sheet.contentItem, "cardSheetTitle").text, task.title)
            verify(findChild(findChild(sheet.contentItem, "cardStatus-" + TasksModel.Stuck), "currentMark").visible)
            verify(!findChild(findChild(sheet.contentItem, "cardStatus-" + TasksModel.Doing), "currentMark").visible)
            mouseClick(findChild(sheet.contentItem, "cardStatus-" + TasksModel.Stuck))
            tryVerify(() => !sheet.visible)
            sheet = openSheet()
            sheet.close()
            tryVerify(() => !sheet.visible)
            wait(100)
            compare(stuckOut.count, 0)

            // "Working on it" moves the task to the doing column.
            sheet = openSheet()
            mouseClick(findChild(sheet.contentItem, "cardStatus-" + TasksModel.Doing))
            tryVerify(() => columnKeys(kanban.model.doing).indexOf(task.id) >= 0)
            tryVerify(() => Tasks.statusOnServer(task.id) === "doing", 5000)
            compare(stuckOut.count, 1)
        }

        function test_a_task_typed_into_a_column_takes_its_status_and_the_first_group() {
            const win = makeKanban(1200)
            const kanban = win.kanban
            // The field is made when its stand-in is tapped, and takes the keyboard.
            verify(findChild(kanban, "kanbanAdd-" + TasksModel.Stuck) === null)
            const hint = findChild(kanban, "kanbanAddHint-" + TasksModel.Stuck)
            verify(hint && hint.visible)
            mouseClick(hint)
            let add = null
            tryVerify(() => (add = findChild(kanban, "kanbanAdd-" + TasksModel.Stuck)) !== null)
            verify(!hint.visible)
            tryVerify(() => add.input.focus)
            compare(add.groupId, kanban.board.groups[0].id)
            const title = "Kanban test " + Date.now()
            add.input.text = title
            add.submit()
            tryVerify(() => Tasks.serverTask(title).status === "stuck", 5000)
            compare(Tasks.serverTask(title).groupId, kanban.board.groups[0].id)
            tryVerify(() => {
                const model = kanban.model.stuck
                for (let i = 0; i < model.count; ++i)
                    if (model.get(i).title === title)
                        return true
                return false
            })
        }
    }
}
