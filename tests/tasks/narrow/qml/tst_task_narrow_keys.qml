import QtQuick
import QtQuick.Window
import QtTest
import Sovra
import Sovra.Tasks

// The narrow tasks screen by keys alone, in a 420 px window on the shells' page stack.
Item {
    id: root
    width: 400
    height: 300

    Component {
        id: windowComp
        Window {
            width: 420
            height: 860
            visible: true
            color: AppColors.background
            property alias stack: stack
            property alias screen: screen
            PageStack {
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
        name: "TaskNarrowKeys"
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

        // By keys alone: a list's entry opens its page with Return, a row's status button
        // toggles the task with the space bar, Return on a row opens the task's page, and
        // Escape goes back page by page, with the focus on the entry at the end.
        function test_pagesByKeys() {
            const win = makeWindow()
            win.requestActivate()
            tryVerify(() => win.active)
            const personal = entry(win, "tasksPersonal")
            for (let i = 0; i < 20 && !personal.activeFocus; ++i)
                keyClick(Qt.Key_Tab)
            verify(personal.activeFocus, "Tab reaches the personal list's entry")
            keyClick(Qt.Key_Return)
            tryCompare(win.stack, "depth", 2)
            const page = win.stack.currentItem
            compare(page.objectName, "taskListScreen")
            const list = page.body.content.list
            tryVerify(() => list.count > 1)
            const rowItem = listItem(list, 1)
            const task = rowItem.task
            const wasDone = task.doneAt !== undefined
            const button = findChild(rowItem, "statusButton")
            for (let i = 0; i < 20 && !button.activeFocus; ++i)
                keyClick(Qt.Key_Tab)
            verify(button.activeFocus, "Tab reaches the status button")
            keyClick(Qt.Key_Space)
            tryVerify(() => Tasks.taskTitled(task.title).status === (wasDone ? "todo" : "done"), 5000, "the toggle")
            // The task's page has no Escape of its own: the stack takes Escape back to the list.
            const opener = findChild(rowItem, "rowOpen")
            keyClick(Qt.Key_Tab, Qt.ShiftModifier)
            verify(opener.activeFocus, "Shift+Tab reaches the row")
            keyClick(Qt.Key_Return)
            tryCompare(win.stack, "depth", 3)
            keyClick(Qt.Key_Escape)
            tryCompare(win.stack, "depth", 2)
            compare(win.stack.currentItem, page)
            keyClick(Qt.Key_Escape)
            tryCompare(win.stack, "depth", 1)
            tryVerify(() => personal.activeFocus, 5000, "the focus is back on the entry")
        }
    }
}
