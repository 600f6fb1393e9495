import QtQuick
import Sovra
import Sovra.Tasks

// The personal tasks by effective status (todo, doing, stuck, done), each status under its
// header with its count, in one list that always scrolls so that pulling it down loads it
// again. Loads the list once when made. A row's status button toggles done; a tap opens it.
Item {
    id: personal
    objectName: "personalTaskList"

    readonly property alias model: entries
    readonly property alias tasks: tasks
    readonly property alias list: list

    PersonalTasksModel { id: entries }
    TasksModel { id: tasks; kind: TasksModel.Personal }
    TaskPickers { id: pickers; tasks: tasks }

    Component.onCompleted: Qt.callLater(tasks.load)

    function toggle(control, task) {
        pickers.runTaskAction(control, tasks.toggle(task))
    }
    function open(control, task) {
        if (pickers.openTaskDetail)
            pickers.openTaskDetail(control, task, false)
    }

    RowsSkeleton {
        objectName: "personalLoading"
        visible: entries.shown === PersonalTasksModel.Loading
        rows: 5
    }
    ErrorState {
        objectName: "personalError"
        visible: entries.shown === PersonalTasksModel.Failed
        anchors.fill: parent
        error: entries.error
        onRetry: tasks.load()
    }

    ListView {
        id: list
        // A row that leaves hands the keyboard on to the next (RowFocus).
        RowFocus.kept: true
        objectName: "personalList"
        anchors.fill: parent
        visible: entries.shown === PersonalTasksModel.Empty || entries.shown === PersonalTasksModel.List
        clip: true
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragOverBounds
        model: entries.entries
        header: Item {
            width: ListView.view ? ListView.view.width : 0
            height: entries.shown === PersonalTasksModel.Empty ? emptyBlock.height : 0
            Column {
                id: emptyBlock
                visible: entries.shown === PersonalTasksModel.Empty
                width: parent.width
                Item {
                    width: 1
                    height: personal.Window.window ? 0.14 * personal.Window.window.height : 0
                }
                EmptyState {
                    objectName: "personalEmpty"
                    width: parent.width
                    height: implicitHeight
                    title: I18n.l.workspacePersonal
                    icon: "check_circle_outline"
                    message: I18n.l.todosNoPersonalTasks
                }
            }
        }
        footer: Item { width: 1; height: 96 }
        delegate: Loader {
            id: slot
            required property int index
            // A copy: a property of the record's type hands out a reference into this item, which
            // follows later changes and reads nothing once the item is gone, while the flows started
            // from here keep the value.
            required property var record
            width: ListView.view.width
            sourceComponent: record.header ? headerComponent : rowComponent
            Keys.onPressed: (event) => { event.accepted = ListKeys.step(list, slot.index, event) }
            Component {
                id: headerComponent
                SectionHeader {
                    objectName: "statusHeader"
                    title: slot.record.text
                    topSpace: 24
                }
            }
            Component {
                id: rowComponent
                TaskRow {
                    id: taskRow
                    objectName: "taskRow_" + slot.record.task.id
                    entry: slot.record
                    onToggle: personal.toggle(taskRow, slot.record.task)
                    onOpen: personal.open(taskRow, slot.record.task)
                }
            }
        }
    }

    PullToRefresh {
        anchors.fill: list
        target: list
        action: function () { return tasks.load() }
    }
}
