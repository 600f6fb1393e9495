import QtQuick
import QtTest
import Sovra
import Sovra.Tasks

// The small task views as the rows use them: what each shows and leaves out, and that the
// assignee stack takes the width its geometry gives.
Item {
    id: root
    width: 600
    height: 300

    AppColorsScope { mode: "light" }

    Component { id: priorityComp; PriorityLabel {} }
    Component { id: stackComp; AssigneeStack {} }
    Component { id: metaComp; TaskMetaIcons {} }
    Component { id: pillComp; StatusPill { height: 30 } }

    TestCase {
        name: "TaskViews"
        when: windowShown

        function initTestCase() { I18n.setLanguage("en") }

        function test_priority_label_data() {
            return [{ tag: "none, icon only", priority: TasksModel.NoPriority, iconOnly: true, width: 0, flag: false, text: false },
                    { tag: "none", priority: TasksModel.NoPriority, iconOnly: false, flag: false, text: false },
                    { tag: "high, icon only", priority: TasksModel.High, iconOnly: true, width: 15, flag: true, text: false },
                    { tag: "high", priority: TasksModel.High, iconOnly: false, flag: true, text: true }]
        }
        function test_priority_label(data) {
            const label = createTemporaryObject(priorityComp, root, { priority: data.priority, iconOnly: data.iconOnly })
            if (data.width !== undefined)
                compare(label.implicitWidth, data.width)
            compare(findChild(label, "priorityFlag").visible, data.flag)
            compare(findChild(label, "priorityText").visible, data.text)
            if (data.priority === TasksModel.NoPriority && !data.iconOnly)
                verify(label.implicitWidth > 0, "the dash")
            if (data.text) {
                compare(findChild(label, "priorityText").text, "High")
                verify(Qt.colorEqual(findChild(label, "priorityFlag").color, AppColors.warning))
            }
        }

        function test_assignee_stack() {
            const people = Tasks.people(5)
            const stack = createTemporaryObject(stackComp, root, { assignees: people, size: 28, max: 3 })
            compare(stack.implicitWidth, 84.88)
            compare(stack.implicitHeight, 28)
            verify(findChild(stack, "moreBubble").visible)
            compare(stack.Accessible.name.split(", ").length, 5)
            const two = createTemporaryObject(stackComp, root, { assignees: people.slice(0, 2), size: 28, max: 3 })
            compare(two.implicitWidth, 0.7 * 28 + 28)
            verify(!findChild(two, "moreBubble").visible)
            const none = createTemporaryObject(stackComp, root, { assignees: [], size: 28, max: 3 })
            compare(none.implicitWidth, 0)
        }

        function test_meta_icons() {
            const task = Tasks.taskWith(0, 4, 1, 2)
            const meta = createTemporaryObject(metaComp, root, { task: task })
            verify(!findChild(meta, "metaNotes").visible)
            verify(findChild(meta, "metaChecklist").visible)
            compare(findChild(meta, "metaChecklist").label, "1/4")
            compare(findChild(meta, "metaFiles").label, "2")
        }

        function test_todo_pill_writes_in_the_secondary_colour() {
            const pill = createTemporaryObject(pillComp, root, { status: TasksModel.Todo })
            const label = findChild(pill, "statusLabel")
            compare(label.text, "Not started")
            verify(Qt.colorEqual(label.color, AppColors.textSecondary))
            const stuck = createTemporaryObject(pillComp, root, { status: TasksModel.Stuck })
            verify(Qt.colorEqual(findChild(stuck, "statusLabel").color, AppColors.danger))
        }
    }
}
