import QtQuick
import QtTest
import Sovra
import Sovra.Todos

// The tasks home views against the stand-in's demo tasks: My work, the personal list and
// the boards with their open counts in the narrow screen, and the workspace's choice.
Item {
    id: page
    width: 1200
    height: 800

    Rectangle { anchors.fill: parent; color: AppColors.background } // as the shell paints it

    Component {
        id: narrowComp
        TodosScreen { width: 420; height: page.height }
    }
    Component {
        id: wideComp
        TasksWorkspace { width: page.width; height: page.height }
    }

    TestCase {
        name: "TaskHome"
        when: windowShown

        function init() {
            Inbox.setLanguage("en")
            verify(Inbox.start(["nurlan@nurlan-tikinti.az"]))
        }
        function countOf(row) {
            return row.trailing.text
        }
        function boardRow(view, id) {
            var list = findChild(view, "tasksLists")
            for (var i = 0; i < list.count; ++i) {
                list.positionViewAtIndex(i, ListView.Contain)
                var item = list.itemAtIndex(i)
                if (item && item.objectName === "tasksBoard_" + id)
                    return item
            }
            return null
        }

        function test_narrowCounts() {
            var view = createTemporaryObject(narrowComp, page)
            var mine = findChild(view, "tasksMyWork")
            tryCompare(mine, "count", String(Tasks.myWorkOpen("nurlan@nurlan-tikinti.az")), 5000)
            verify(Number(mine.count) > 0)
            compare(mine.text, "My work")
            tryCompare(findChild(view, "tasksPersonal"), "count", "5", 5000) // nurlan@'s open personal tasks
            for (var id = 1; id <= 4; ++id) {
                var row = null
                tryVerify(function () { row = boardRow(view, id); return row !== null }, 5000)
                compare(row.text, Tasks.boardName(id))
                compare(row.count, String(Tasks.boardOpen(id)))
            }
        }

        function test_workspaceChoice() {
            var view = createTemporaryObject(wideComp, page)
            var row = null
            tryVerify(function () { row = boardRow(view, 3); return row !== null }, 5000)
            var empty = findChild(view, "tasksEmpty")
            compare(empty.title, "Tasks")
            mouseClick(row)
            tryCompare(empty, "title", Tasks.boardName(3))
            verify(row.chosen)
            mouseClick(findChild(view, "tasksMyWork"))
            tryCompare(empty, "title", "My work")
            verify(!row.chosen)
        }
    }
}
