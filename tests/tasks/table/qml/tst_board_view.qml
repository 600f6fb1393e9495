import QtQuick
import QtQuick.Window
import QtTest
import Sovra
import Sovra.Tasks

// The board view against the stand-in: its states (skeleton, failed boards load with retry,
// failed list, a vanished board, content), the mode switch swapping table and kanban, the
// add field, the table's collapse, the wide row's cells and the board menu's refused and
// accepted deletion.
Item {
    id: root
    width: 400
    height: 300

    AppColorsScope { mode: "light" }

    // A window with a snack bar of its own, which every refusal inside it reaches first.
    component Host: Window {
        id: win
        width: 1200
        height: 800
        visible: true
        default property alias content: holder.data
        property alias holder: holder
        Item {
            id: holder
            anchors.fill: parent
            TaskScope.messenger: messenger
            property var messenger: QtObject {
                property var shown: []
                function show(text) { shown.push(text) }
                function hide() {}
            }
        }
    }

    Component {
        id: viewComp
        Host {
            id: viewWin
            property alias view: view
            property alias modeSwitch: modeSwitch
            property double boardId: 0
            TaskBoardModeSwitch { id: modeSwitch; objectName: "modeSwitch" }
            TaskBoardView {
                id: view
                boardId: viewWin.boardId
                y: modeSwitch.height
                width: parent.width
                height: parent.height - y
            }
        }
    }
    SignalSpy { id: cellSpy; signalName: "cellTapped" }

    Component {
        id: fieldComp
        Host {
            property alias field: field
            TaskAddField {
                id: field
                width: 600
                rowHeight: 44
                stripColor: "#7F77DD"
            }
        }
    }
    Component {
        id: menuComp
        Host {
            property alias menuButton: menuButton
            property int deletedCount: 0
            TaskBoardMenuButton {
                id: menuButton
                x: 100
                y: 40
                onDeleted: deletedCount++
            }
        }
    }

    TestCase {
        name: "BoardView"
        when: windowShown

        function initTestCase() {
            ThemeEnv.animationsEnabled = false
            I18n.setLanguage("en")
        }
        function init() {
            Tasks.reset()
        }
        function cleanup() {
            Tasks.reset()
        }
        function makeWindow(comp, props) {
            const win = createTemporaryObject(comp, root, props || {})
            verify(win)
            tryCompare(win, "visible", true)
            win.requestActivate()
            tryVerify(() => win.active)
            waitForRendering(win.contentItem)
            return win
        }
        function visibleChild(parent, name) {
            const item = findChild(parent, name)
            return item && item.visible ? item : null
        }

        // Runs first (names sort), while the boards have not been loaded yet.
        function test_a_failed_boards_load_then_retry() {
            // A new controller whose first boards load is refused.
            Tasks.fail("boards", 500)
            Tasks.rebuildTasks()
            const win = makeWindow(viewComp, { boardId: 1 })
            tryCompare(win.view, "shown", TaskBoardModel.BoardsFailed)
            verify(visibleChild(win.view, "boardError"))
            verify(!visibleChild(win.view, "boardGone"), "a failed load is no vanished board")
            win.view.model.retry()
            tryCompare(win.view, "shown", TaskBoardModel.Content)
            tryVerify(() => findChild(win.view, "boardTable") !== null)
        }

        function test_b_vanished_board() {
            Tasks.loadBoards()
            const win = makeWindow(viewComp, { boardId: 4242 })
            tryCompare(win.view, "shown", TaskBoardModel.Vanished)
            const gone = visibleChild(win.view, "boardGone")
            verify(gone)
            compare(gone.title, "This board is no longer available.")
            verify(!visibleChild(win.view, "boardError"))
        }

        function test_c_failed_list_then_retry_and_board_change() {
            Tasks.loadBoards()
            Tasks.fail("list", 500)
            const win = makeWindow(viewComp, { boardId: 3 })
            tryCompare(win.view, "shown", TaskBoardModel.ListFailed)
            verify(visibleChild(win.view, "boardError"))
            win.view.model.retry()
            tryCompare(win.view, "shown", TaskBoardModel.Content)
            // Another board: its list is loaded without being asked.
            win.boardId = 2
            tryCompare(win.view, "shown", TaskBoardModel.Content)
            const table = findChild(win.view, "boardTable")
            verify(table)
            tryCompare(table.model, "boardId", 2)
            tryVerify(() => table.model.entries.count > 0)
        }

        function test_d_mode_switch_swaps_table_and_kanban() {
            Tasks.loadBoards()
            const win = makeWindow(viewComp, { boardId: 1 })
            tryCompare(win.view, "shown", TaskBoardModel.Content)
            tryVerify(() => findChild(win.view, "boardTable") !== null)
            const segments = findChild(win.modeSwitch, "boardModeSegments")
            verify(segments.visible)
            // The switch's choice (what a tap on a segment or a tab runs) swaps the body at once.
            win.modeSwitch.choose(TaskBoardModeModel.Kanban)
            compare(segments.selected, TaskBoardModeModel.Kanban)
            tryCompare(win.view.model, "mode", TaskBoardModeModel.Kanban)
            tryVerify(() => findChild(win.view, "boardKanban") !== null && findChild(win.view, "boardTable") === null)
            win.modeSwitch.choose(TaskBoardModeModel.Table)
            tryVerify(() => findChild(win.view, "boardTable") !== null && findChild(win.view, "boardKanban") === null)
        }

        function test_e_table_collapse_and_compact_rows() {
            Tasks.loadBoards()
            const win = makeWindow(viewComp, { boardId: 1 })
            tryVerify(() => findChild(win.view, "boardTable") !== null)
            const table = findChild(win.view, "boardTable")
            tryVerify(() => table.model.entries.count > 0)
            const first = Tasks.board(1).groups[0]
            const header = findChild(table.list, "groupHeader-" + first.id)
            verify(header)
            const before = table.model.entries.count
            mouseClick(findChild(header, "groupToggle"))
            tryVerify(() => table.model.entries.count < before)
            compare(table.model.entries.indexOf("a" + first.id), -1)
            compare(table.model.entries.indexOf("h" + first.id), 0)
            mouseClick(findChild(header, "groupToggle"))
            tryCompare(table.model.entries, "count", before)
            // 719 px: compact rows, no column labels.
            win.width = 719
            tryCompare(table.model, "wide", false)
            tryVerify(() => findChild(table.list, "compactRow-" + table.model.entries.get(1).task.id) !== null)
            win.width = 720
            tryCompare(table.model, "wide", true)
        }

        // A click on each cell of a wide row reaches that cell and opens its picker under the
        // cell; one on a hairline or a release on another cell reaches none.
        function test_e2_wide_row_cells() {
            Tasks.loadBoards()
            const win = makeWindow(viewComp, { boardId: 1 })
            tryVerify(() => findChild(win.view, "boardTable") !== null)
            const table = findChild(win.view, "boardTable")
            tryVerify(() => table.model.entries.count > 2)
            const task = table.model.entries.get(2).task
            const row = findChild(table.list, "taskRow-" + task.id)
            verify(row)
            compare(row.title, task.title)
            waitForRendering(row)
            cellSpy.clear()
            cellSpy.target = row

            const chooserCases = [
                { cell: TaskTableRow.StatusCell, anchor: "statusPill", rows: 4 },
                { cell: TaskTableRow.PriorityCell, anchor: "priorityCell", rows: 5 }
            ]
            for (const c of chooserCases) {
                const at = row.cellCenter(c.cell)
                mouseClick(row, at.x, at.y)
                compare(cellSpy.count, 1, c.anchor)
                compare(cellSpy.signalArguments[0][0], c.cell)
                const anchor = cellSpy.signalArguments[0][1]
                compare(anchor.objectName, c.anchor)
                verify(anchor.contains(anchor.mapFromItem(row, at.x, at.y)), "the anchor lies over the cell")
                const chooser = table.pickers.chooser
                tryCompare(chooser, "shownAs", PanelForm.Menu)
                compare(chooser.rows.length, c.rows)
                chooser.dismiss()
                tryCompare(chooser, "shownAs", PanelForm.None)
                cellSpy.clear()
            }

            const due = row.cellCenter(TaskTableRow.DueCell)
            mouseClick(row, due.x, due.y)
            compare(cellSpy.count, 1)
            compare(cellSpy.signalArguments[0][0], TaskTableRow.DueCell)
            tryVerify(() => table.pickers.datePicker && table.pickers.datePicker.opened)
            table.pickers.datePicker.close()
            tryVerify(() => !table.pickers.datePicker.opened)
            cellSpy.clear()

            // Between the title and the owner: the hairline, no cell.
            const owner = row.cellCenter(TaskTableRow.OwnerCell)
            const title = row.cellCenter(TaskTableRow.TitleCell)
            compare(row.cellAt(owner.x - 61, owner.y), TaskTableRow.NoCell)
            mouseClick(row, owner.x - 61, owner.y)
            // Pressed on the title, released on the owner: no tap.
            mousePress(row, title.x, title.y)
            mouseRelease(row, owner.x, owner.y)
            wait(20)
            compare(cellSpy.count, 0)

            // Hover: the pill under the pointer, and the avatars' tooltip only while on them.
            const pill = row.cellCenter(TaskTableRow.StatusCell)
            mouseMove(row, pill.x, pill.y)
            tryCompare(row, "hoveredCell", TaskTableRow.StatusCell)
            verify(findChild(row, "rowTip") === null)
            verify(row.avatars > 0)
            mouseMove(row, owner.x, owner.y)
            tryCompare(row, "hoveredCell", TaskTableRow.OwnerCell)
            tryVerify(() => findChild(row, "rowTip") !== null)
            mouseMove(row, title.x, title.y)
            tryVerify(() => findChild(row, "rowTip") === null)

            // The title opens the task beside the table.
            mouseClick(row, title.x, title.y)
            compare(cellSpy.count, 1)
            compare(cellSpy.signalArguments[0][0], TaskTableRow.TitleCell)
            compare(cellSpy.signalArguments[0][1].objectName, "titleCell")
            cellSpy.target = null
        }

        function test_f_add_field() {
            Tasks.loadBoards()
            const board = Tasks.board(1)
            const win = makeWindow(fieldComp, { })
            win.field.board = board
            win.field.groupId = board.groups[0].id
            const before = Tasks.tasksOnServer(1)
            const input = win.field.input
            win.requestActivate()
            tryVerify(() => win.active)
            mouseClick(input)
            tryVerify(() => input.activeFocus)

            // Only spaces: nothing is created and the field stays enabled.
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Return)
            wait(50)
            verify(!win.field.busy)
            verify(input.enabled)
            compare(Tasks.tasksOnServer(1), before)

            // Created: the field empties and keeps the focus.
            input.text = "Beton sifarişi"
            keyClick(Qt.Key_Return)
            tryCompare(input, "text", "")
            compare(Tasks.countOnServer(1, "Beton sifarişi"), 1)
            tryVerify(() => input.activeFocus)
            verify(input.enabled)

            // Refused: the text stays, the message shows, the focus comes back.
            Tasks.fail("create", 422)
            input.text = "Refused one"
            keyClick(Qt.Key_Return)
            tryCompare(win.holder.messenger.shown, "length", 1)
            verify(win.holder.messenger.shown[0].length > 0)
            compare(input.text, "Refused one")
            tryVerify(() => input.enabled && input.activeFocus)
            compare(Tasks.countOnServer(1, "Refused one"), 0)
        }

        function openMenuEntry(win, name) {
            mouseClick(findChild(win.menuButton, "boardMenuButton"))
            const menu = win.menuButton.menu
            tryVerify(() => menu.opened)
            const entry = findChild(menu.contentItem, name)
            verify(entry, name)
            mouseClick(entry)
        }
        function confirm(win) {
            const pickers = win.menuButton.pickers
            tryVerify(() => pickers.confirmDialog && pickers.confirmDialog.opened)
            mouseClick(findChild(pickers.confirmDialog.contentItem, "confirmDelete")
                       || findChild(pickers.confirmDialog, "confirmDelete"))
        }

        function test_g_board_menu_refused_then_accepted_delete() {
            Tasks.loadBoards()
            const win = makeWindow(menuComp, { })
            win.menuButton.board = Tasks.board(4)
            Tasks.fail("board_delete", 500)
            openMenuEntry(win, "boardMenuDelete")
            confirm(win)
            tryCompare(win.holder.messenger.shown, "length", 1)
            wait(50)
            compare(win.deletedCount, 0)
            verify(Tasks.boardOnServer(4))
            verify(Tasks.board(4) !== undefined)

            openMenuEntry(win, "boardMenuDelete")
            confirm(win)
            tryCompare(win, "deletedCount", 1)
            verify(!Tasks.boardOnServer(4))
        }
    }
}
