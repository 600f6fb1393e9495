import QtQuick
import QtQuick.Templates as T
import QtTest
import Sovra
import Sovra.Company

// The task overview page against the stand-in: the intro, "Who has what" and the filter's
// heading over the rows; a task marked done struck through before the service answers; the
// delete question, whose Cancel sends nothing; an empty reply; and a failed first load with
// its retry.
Item {
    id: page
    width: 1000
    height: 800

    T.StackView {
        id: stack
        anchors.fill: parent
    }
    Component {
        id: screenComp
        CompanyTasksScreen {}
    }

    TestCase {
        name: "CompanyTasksScreen"
        when: windowShown

        // Open tasks without a due date; each test changes its own, the stand-in is shared.
        readonly property string signs: "Təhlükəsizlik lövhələri"
        readonly property string doors: "Qapıların seçimi"
        readonly property string letters: "Zəmanət məktubları"

        function make() {
            stack.clear()
            var screen = stack.push(screenComp, { domain: "nurlan-tikinti.az" })
            verify(screen)
            tryVerify(function () { return screen.model.view !== CompanyTasksModel.Loading }, 8000, "the list settled")
            return screen
        }
        function find(item, name) {
            var child = findChild(item, name)
            verify(child, "no " + name)
            return child
        }
        // The row of the task titled `title`, scrolled into view; null when the list lacks it.
        function rowOf(screen, title) {
            var index = screen.model.tasks.indexOf(String(Overview.taskId(title)))
            if (index < 0)
                return null
            var list = screen.list
            list.pinned = false // as a user's scroll does
            list.positionViewAtIndex(index, ListView.Center)
            list.forceLayout()
            var row = null
            tryVerify(function () { row = list.itemAtIndex(index); return row !== null }, 3000, "row " + index)
            wait(50)
            return row
        }
        function openPopup(screen, name) {
            var popup = null
            tryVerify(function () {
                popup = findChild(screen, name)
                return popup && popup.opened
            }, 3000, name + " opened")
            return popup
        }

        function init() {
            verify(Overview.start())
        }
        function cleanup() {
            stack.clear()
            Overview.clearAnswers()
            Snacks.host.hide()
        }

        function test_headingsAndRows() {
            var screen = make()
            compare(screen.model.view, CompanyTasksModel.List)
            compare(find(screen, "pageBar").title, "Task overview")
            verify(find(screen, "introLine").visible)
            verify(find(screen, "peopleHeading").visible)
            compare(find(screen, "filterHeading").title, "Open")
            verify(!find(screen, "companyTasksEmpty").visible)
            var people = findChild(screen.list.headerItem, "personRow")
            verify(people && people.visible)
            var row = rowOf(screen, signs)
            verify(row, "the row of " + signs)
            compare(find(row, "taskMeta").text, "Nərimanov obyekti · Günel Rzayeva")
            verify(!find(row, "dueDate").visible)
            verify(!find(row, "taskTitle").font.strikeout)
        }

        // The check is filled and the title struck through while the service has not answered;
        // the reload after it leaves the finished task out of "Open".
        function test_doneStruckThroughAtOnce() {
            var screen = make()
            var id = Overview.taskId(letters)
            Overview.answer("PATCH", "/todos/" + id, 0, "", 1500)
            var row = rowOf(screen, letters)
            mouseClick(find(row, "doneButton"))
            verify(find(row, "taskTitle").font.strikeout)
            compare(find(row, "doneButton").iconName, "check_circle")
            verify(!find(row, "doneButton").enabled)
            tryVerify(function () { return Overview.requests("PATCH", "/todos/" + id) === 1 }, 3000, "one PATCH")
            tryVerify(function () { return rowOf(screen, letters) === null }, 8000, "the reload drops the finished task")
            compare(Overview.serviceStatus(id), "done")
        }

        function test_deleteAsksFirst() {
            var screen = make()
            var id = Overview.taskId(doors)
            mouseClick(find(rowOf(screen, doors), "deleteButton"))
            var dialog = openPopup(screen, "deleteTaskDialog")
            compare(find(dialog.contentItem, "dialogMessage").text, doors)
            mouseClick(find(dialog.footer, "confirmCancel"))
            tryVerify(function () { return !findChild(screen, "deleteTaskDialog") }, 3000)
            wait(100)
            compare(Overview.requests("DELETE", "/todos/" + id), 0)

            mouseClick(find(rowOf(screen, doors), "deleteButton"))
            dialog = openPopup(screen, "deleteTaskDialog")
            mouseClick(find(dialog.footer, "confirmYes"))
            tryVerify(function () { return rowOf(screen, doors) === null }, 8000, "the task left the list")
            compare(Overview.requests("DELETE", "/todos/" + id), 1)
            compare(Overview.serviceStatus(id), "")
        }

        function test_emptyReply() {
            Overview.answer("GET", "/company/tasks", 200, '{"data":[],"meta":{"boards":[],"people":[]}}')
            var screen = make()
            verify(find(screen, "introLine").visible)
            verify(!find(screen, "peopleHeading").visible)
            verify(find(screen, "filterHeading").visible)
            var empty = find(screen, "companyTasksEmpty")
            verify(empty.visible)
            compare(empty.title, "No tasks.")
        }

        function test_failedFirstLoadAndRetry() {
            Overview.answer("GET", "/company/tasks", 503, '{"message":"Try again soon."}')
            var screen = make()
            var failure = find(screen, "companyTasksError")
            verify(failure.visible)
            compare(failure.message, "Try again soon.")
            verify(!screen.list.visible)
            Overview.clearAnswers()
            mouseClick(find(failure, "retryButton"))
            tryCompare(screen.model, "view", CompanyTasksModel.List, 8000)
            verify(!failure.visible)
        }
    }
}
