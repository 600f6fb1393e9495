import QtQuick
import QtTest
import Sovra
import Sovra.Company
import Sovra.Inbox
import Sovra.Tasks

// The tasks workspace against the stand-in's demo tasks: the first start with and without
// boards, the header's buttons for each list, the fall-back when the shown board is deleted;
// My work's buckets with their titles in either form; the shells' tasks tabs by width.
Item {
    id: page
    width: 1300
    height: 800

    Rectangle { anchors.fill: parent; color: AppColors.background } // as the shell paints it

    Component {
        id: workspaceComp
        TasksWorkspace { width: page.width; height: page.height }
    }
    Component {
        id: myWorkComp
        // Tall enough that every entry is made.
        MyWorkView { height: 3000 }
    }
    Component {
        id: actionsComp
        TasksModel {}
    }
    Component {
        id: inboxComp
        InboxShell { height: page.height }
    }
    Component {
        id: companyComp
        CompanyShell { height: page.height }
    }

    TestCase {
        name: "TaskHomes"
        when: windowShown

        readonly property string nurlan: "nurlan@nurlan-tikinti.az"
        readonly property string aysel: "aysel@nurlan-tikinti.az"

        function init() {
            Inbox.setLanguage("en")
            Tasks.showBoards(true)
        }
        function cleanup() {
            Tasks.release("boards")
            Tasks.showBoards(true)
        }
        function find(root, name) {
            var item = findChild(root, name)
            verify(item, "no " + name)
            return item
        }
        function shown(root, name) {
            var item = findChild(root, name)
            return item !== null && item.visible
        }
        /// A navigation row, once the list has made the rows of the last state.
        function navRow(view, name) {
            find(view, "workspaceNav").forceLayout()
            return find(view, name)
        }
        /// The navigation rows by object name, top to bottom.
        function navNames(view) {
            var list = find(view, "workspaceNav")
            list.forceLayout() // rows that came with the last state are made now
            var out = []
            for (var i = 0; i < list.count; ++i) {
                var entry = list.itemAtIndex(i)
                verify(entry && entry.item, "nav row " + i)
                out.push(entry.item.objectName)
            }
            return out
        }
        function workspaceOf(user) {
            verify(Inbox.start([user]))
            var view = createTemporaryObject(workspaceComp, page)
            tryVerify(function () { return view.workspace.hasView }, 5000, "a list is shown")
            return view
        }
        function run(task) {
            var result = null
            task.then(function (r) { result = r })
            tryVerify(function () { return result !== null }, 5000)
            verify(result.ok, result.error ? result.error.message : "")
            return result
        }

        // Skeleton while the first boards load runs (only the personal row offered), then My
        // work with its open count.
        function test_firstStartWithBoards() {
            Tasks.hold("boards")
            verify(Inbox.start([nurlan]))
            var view = createTemporaryObject(workspaceComp, page)
            verify(shown(view, "workspaceLoading"))
            verify(!view.workspace.hasView)
            compare(navNames(view), ["navPersonal"])
            Tasks.release("boards")
            tryCompare(view.workspace, "viewKey", "mine", 5000)
            verify(!shown(view, "workspaceLoading"))
            var mine = navRow(view, "navMyWork")
            verify(mine.selected)
            tryCompare(mine, "value", String(Tasks.myWorkOpen(nurlan)), 5000)
            verify(Number(mine.value) > 0)
            compare(find(view, "headerTitle").text, "My work")
            var names = navNames(view)
            compare(names.slice(0, 3), ["navMyWork", "navPersonal", "navCaption"])
            compare(names[names.length - 1], "navNewBoard")
            for (var id = 1; id <= 4; ++id) {
                var board = navRow(view, "navBoard_" + id)
                compare(board.title, Tasks.boardName(id))
                compare(board.value, String(Tasks.boardOpen(id)))
                verify(!board.selected)
            }
        }

        // The personal list picked while the first boards load runs shows at once, and the pick
        // holds once the boards are known.
        function test_personalDuringTheFirstLoad() {
            Tasks.hold("boards")
            verify(Inbox.start([nurlan]))
            var view = createTemporaryObject(workspaceComp, page)
            mouseClick(navRow(view, "navPersonal"))
            compare(view.workspace.viewKey, "personal")
            verify(!shown(view, "workspaceLoading"))
            compare(find(view, "headerTitle").text, "Personal")
            Tasks.release("boards")
            tryVerify(function () { return findChild(view, "navMyWork") !== null }, 5000)
            compare(view.workspace.viewKey, "personal")
            verify(navRow(view, "navPersonal").selected)
            verify(!navRow(view, "navMyWork").selected)
        }

        function test_withoutBoards_data() {
            return [
                { tag: "a colleague", user: aysel, rows: ["navPersonal"] },
                { tag: "a manager", user: nurlan, rows: ["navPersonal", "navNewBoard"] }
            ]
        }
        function test_withoutBoards(data) {
            Tasks.showBoards(false)
            var view = workspaceOf(data.user)
            compare(view.workspace.viewKey, "personal")
            compare(navNames(view), data.rows)
            verify(navRow(view, "navPersonal").selected)
            compare(find(view, "headerTitle").text, "Personal")
            verify(shown(view, "headerNewTask"))
        }

        function test_headerButtonsPerView_data() {
            return [
                { tag: "my work", user: nurlan, kind: TasksModel.Mine, board: 0, title: "My work",
                  newTask: false, boardControls: false, menu: false },
                { tag: "personal", user: nurlan, kind: TasksModel.Personal, board: 0, title: "Personal",
                  newTask: true, boardControls: false, menu: false },
                { tag: "a board the user manages", user: nurlan, kind: TasksModel.Board, board: 1,
                  newTask: true, boardControls: true, menu: true },
                { tag: "a colleague's board", user: aysel, kind: TasksModel.Board, board: 1,
                  newTask: true, boardControls: true, menu: false }
            ]
        }
        function test_headerButtonsPerView(data) {
            var view = workspaceOf(data.user)
            if (data.kind === TasksModel.Board)
                mouseClick(navRow(view, "navBoard_" + data.board))
            else
                mouseClick(find(view, data.kind === TasksModel.Mine ? "navMyWork" : "navPersonal"))
            compare(view.workspace.kind, data.kind)
            compare(find(view, "headerTitle").text, data.title || Tasks.boardName(data.board))
            verify(shown(view, "headerRefresh"))
            compare(shown(view, "headerNewTask"), data.newTask)
            compare(find(view, "headerModeSwitch").active, data.boardControls)
            compare(find(view, "headerBoardMenu").active, data.menu)
        }

        // The shown board deleted: My work while other boards remain, else the personal list.
        function test_deletedBoardFallsBack_data() {
            return [
                { tag: "other boards left", others: true, shown: "mine", title: "My work" },
                { tag: "the last board", others: false, shown: "personal", title: "Personal" }
            ]
        }
        function test_deletedBoardFallsBack(data) {
            if (!data.others)
                Tasks.showBoards(false)
            var view = workspaceOf(nurlan)
            var actions = createTemporaryObject(actionsComp, page)
            var board = run(actions.addBoard("Sınaq lövhəsi", undefined)).value
            var row = null
            tryVerify(function () { row = findChild(view, "navBoard_" + board.id); return row !== null }, 5000)
            mouseClick(row)
            compare(view.workspace.viewKey, "board:" + board.id)
            compare(find(view, "headerTitle").text, "Sınaq lövhəsi")
            verify(find(view, "headerBoardMenu").active)
            run(actions.deleteBoard(board))
            tryCompare(view.workspace, "viewKey", data.shown, 5000)
            compare(find(view, "headerTitle").text, data.title)
            verify(!find(view, "headerBoardMenu").active)
            // The row goes once the list has let its delegate go.
            tryVerify(function () { return findChild(view, "navBoard_" + board.id) === null }, 5000)
        }

        // Each bucket with tasks under its title and count, in display order; the column
        // header once, above the first bucket's rows, only from 720 pixels.
        function test_myWorkBuckets_data() {
            return [
                { tag: "720 is wide", width: 720, wide: true },
                { tag: "719 is narrow", width: 719, wide: false }
            ]
        }
        function test_myWorkBuckets(data) {
            verify(Inbox.start([nurlan]))
            var view = createTemporaryObject(myWorkComp, page, { width: data.width })
            tryCompare(view.model, "shown", MyWorkModel.List, 5000)
            compare(view.model.wide, data.wide)
            var list = view.list
            waitForRendering(list)
            var order = ["Overdue", "Today", "This week", "Later", "No date", "Done · last 7 days"]
            var titles = []
            var columns = []
            var rowsUnder = []
            for (var i = 0; i < list.count; ++i) {
                var entry = list.itemAtIndex(i)
                verify(entry, "entry " + i)
                if (entry.kind === MyWorkModel.Title) {
                    titles.push(find(entry, "bucketLabel").text)
                    compare(find(entry, "bucketCount").text, entry.count === 1 ? "1 task" : entry.count + " tasks")
                    rowsUnder.push({ count: entry.count, rows: 0 })
                } else if (entry.kind === MyWorkModel.Columns) {
                    columns.push(i)
                } else {
                    rowsUnder[rowsUnder.length - 1].rows++
                    var row = find(entry, "myWorkRow")
                    if (data.wide)
                        compare(row.height, 54)
                    compare(shown(row, "rowDue"), data.wide || row.hasDue)
                }
            }
            verify(titles.length >= 3, "buckets shown: " + titles)
            var last = -1
            for (var t = 0; t < titles.length; ++t) {
                var at = order.indexOf(titles[t])
                verify(at > last, "in display order: " + titles)
                last = at
                compare(rowsUnder[t].rows, rowsUnder[t].count, titles[t])
            }
            compare(columns, data.wide ? [1] : [])
        }

        // The inbox shell's tasks section: the workspace in the wide layout, else the narrow
        // screen on the shell's page stack.
        function test_inboxShellTasks_data() {
            return [
                { tag: "1000 is the workspace", width: 1000, workspace: true },
                { tag: "999 is the narrow screen", width: 999, workspace: false }
            ]
        }
        function test_inboxShellTasks(data) {
            verify(Inbox.start([nurlan]))
            var shell = createTemporaryObject(inboxComp, page, { width: data.width })
            shell.nav.narrowSection = InboxNavigation.Tasks
            shell.nav.go(InboxNavigation.Tasks)
            if (data.workspace) {
                tryVerify(function () { return findChild(shell, "tasksWorkspace") !== null }, 5000)
                verify(findChild(shell, "tasksScreen") === null)
            } else {
                var screen = null
                tryVerify(function () { screen = findChild(shell, "tasksScreen"); return screen !== null }, 5000)
                compare(screen.stack, shell.stack)
                verify(findChild(shell, "tasksWorkspace") === null)
            }
        }

        // The company shell's Tasks tab: made with the shell; the workspace from 1000
        // pixels, else the narrow screen on a page stack of the tab's own.
        function test_companyShellTasks() {
            verify(Inbox.start([nurlan]))
            var shell = createTemporaryObject(companyComp, page, { width: 1000 })
            verify(!find(shell, "page2").visible)
            mouseClick(find(shell, "railRow2"))
            compare(shell.tab, 2)
            tryVerify(function () { return findChild(shell, "tasksWorkspace") !== null }, 5000)
            shell.width = 999
            var screen = null
            tryVerify(function () { screen = findChild(shell, "tasksScreen"); return screen !== null }, 5000)
            verify(findChild(shell, "tasksWorkspace") === null)
            compare(screen.stack, find(shell, "tasksStack"))
        }
    }
}
