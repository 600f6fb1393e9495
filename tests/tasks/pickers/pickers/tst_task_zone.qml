import QtQuick
import QtTest
import Sovra
import Sovra.Tasks

// Shown task views follow a change of the tasks clock's zone: a task due at 09:00 UTC on
// 1 March, seen at 20:00 UTC, is a day late in Kiritimati (UTC+14, where it is 2 March by
// then) and due today in Los Angeles. After the zone changes, My work's row and bucket, the
// table's row, the kanban's card and the detail's due row say so without being made again.
Item {
    id: root
    width: 1200
    height: 900

    AppColorsScope { mode: "light" }

    Component { id: myWorkComp; MyWorkView { width: 1000; height: 900 } }
    Component { id: tableComp; BoardTable { width: 1100; height: 900 } }
    Component { id: kanbanComp; BoardKanban { width: 1100; height: 900 } }
    Component { id: detailComp; TaskDetailScreen { width: 500; height: 900 } }

    TestCase {
        name: "TaskZone"
        when: windowShown

        function initTestCase() {
            ThemeEnv.animationsEnabled = false
            I18n.setLanguage("en")
        }
        function cleanup() { Tasks.reset() }

        function findAll(item, test) {
            let out = test(item) ? [item] : []
            for (let i = 0; i < item.children.length; ++i)
                out = out.concat(findAll(item.children[i], test))
            if (item.contentItem && item.contentItem !== item)
                out = out.concat(findAll(item.contentItem, test))
            return out
        }
        function rowOf(view, name, id) {
            const rows = findAll(view, c => c.objectName === name && c.task !== undefined && c.task.id === id)
            return rows.length > 0 ? rows[0] : null
        }

        function test_shown_dates_follow_the_zone() {
            Tasks.setClock("2026-03-01T20:00:00Z", "Pacific/Kiritimati")
            tryCompare(TaskTextsModel, "zone", "Pacific/Kiritimati")
            const task = Tasks.dueTask("2026-03-01T09:00:00Z")
            verify(task.id > 0)

            const work = createTemporaryObject(myWorkComp, root)
            const table = createTemporaryObject(tableComp, root, { boardId: task.boardId })
            const kanban = createTemporaryObject(kanbanComp, root, { boardId: task.boardId })
            const detail = createTemporaryObject(detailComp, root, { taskId: task.id, kind: TasksModel.Board,
                                                                     boardId: task.boardId })
            let workRow = null, tableRow = null, card = null
            tryVerify(() => (workRow = rowOf(work, "myWorkRow", task.id)) !== null, 5000, "My work's row")
            tryVerify(() => (tableRow = findAll(table, c => c.objectName === "taskRow-" + task.id)[0]) !== undefined,
                      5000, "the table's row")
            tryVerify(() => (card = findAll(kanban, c => c.objectName === "kanbanEntry-" + task.id)[0]) !== undefined,
                      5000, "the kanban's card")
            const dueText = findChild(detail, "dueText")

            const late = I18n.l.taskUiYesterday
            compare(findChild(workRow, "rowDueText").text, late)
            verify(workRow.overdue)
            compare(tableRow.dateText, late)
            compare(card.dateText, late)
            verify(card.overdue)
            compare(dueText.text, I18n.l.todosOverdue + " · " + late)

            Tasks.setClock("2026-03-01T20:00:00Z", "America/Los_Angeles")
            tryCompare(TaskTextsModel, "zone", "America/Los_Angeles")
            const today = I18n.l.taskUiToday
            tryVerify(() => (workRow = rowOf(work, "myWorkRow", task.id)) !== null && !workRow.overdue)
            compare(findChild(workRow, "rowDueText").text, today)
            compare(tableRow.dateText, today)
            compare(card.dateText, today)
            verify(!card.overdue)
            compare(dueText.text, today)
        }
    }
}
