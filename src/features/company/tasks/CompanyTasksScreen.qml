import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Search
import Sovra.Tasks
import Sovra.Company

// The staff's tasks on every shared board of one domain, as a page: the filter strip, then a
// list that always scrolls (a pull reloads it) with the intro line, "Who has what" (a tap on a
// person narrows the list to them, a second tap widens it again), the filter's heading and
// one row per task. A task's status, done mark and deletion change here; a tap opens its
// detail, after which the list loads again.
CompanyPageFrame {
    id: screen
    objectName: "companyTasksScreen"

    /// The domain whose tasks are shown: a CompanyDomain or its name; none for the company's
    /// first. Untyped: openers give either (the dashboard a record, a link its name).
    property var domain

    readonly property alias model: tasks
    readonly property alias list: list
    readonly property alias pickers: pickers
    /// Where the task detail goes as a page on a narrow window.
    TaskScope.stack: T.StackView.view

    title: I18n.l.ctTitle

    CompanyTasksModel {
        id: tasks
        domain: !screen.domain ? "" : typeof screen.domain === "string" ? screen.domain
              : screen.domain.domain !== undefined ? String(screen.domain.domain) : ""
    }
    Component.onCompleted: tasks.load()

    TaskPickers {
        id: pickers
    }

    function filterLabel(filter) {
        switch (filter) {
        case CompanyTasksModel.Overdue: return I18n.l.ctOverdue
        case CompanyTasksModel.Done: return I18n.l.ctDone
        case CompanyTasksModel.All: return I18n.l.ctAll
        }
        return I18n.l.ctOpen
    }
    function pickStatus(info, anchor) {
        const id = info.id
        pickers.pickTaskStatus(anchor, info.status, function (status) {
            if (status !== undefined)
                tasks.setStatus(id, status)
        })
    }
    function open(info, anchor) {
        const task = tasks.taskOf(info.id)
        if (task === undefined)
            return
        pickers.openTaskDetail(anchor, task, true, function () {
            // The page may have gone while the detail was open.
            if (tasks)
                tasks.load()
        })
    }
    function askDelete(info) {
        const id = info.id
        const dialog = confirmComp.createObject(screen, {
            title: I18n.l.commonDelete,
            message: info.title,
            confirmText: I18n.l.commonDelete,
            destructive: true,
            answer: function (yes) { if (yes && tasks) tasks.remove(id) }
        })
        dialog.closed.connect(function () {
            if (dialog && typeof dialog.destroy === "function")
                dialog.destroy()
        })
        dialog.open()
        return dialog
    }

    Component {
        id: confirmComp
        MailboxConfirmDialog {
            objectName: "deleteTaskDialog"
        }
    }

    FilterControl {
        id: strip
        objectName: "filterStrip"
        width: parent.width
        values: tasks.filters
        selected: tasks.filter
        labelOf: screen.filterLabel
        onChanged: (value) => tasks.chooseFilter(value)
    }

    Item {
        id: area
        anchors.top: strip.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true

        RowsSkeleton {
            objectName: "companyTasksSkeleton"
            visible: tasks.view === CompanyTasksModel.Loading
            width: parent.width
            y: 8
            rows: 6
        }
        ErrorState {
            objectName: "companyTasksError"
            visible: tasks.view === CompanyTasksModel.Error
            anchors.fill: parent
            error: tasks.error
            onRetry: tasks.load()
        }
        KeepInView {
            flickable: list
            margin: 8
        }
        ListView {
            id: list
            // A row that leaves hands the keyboard on to the next (RowFocus).
            RowFocus.kept: true
            // Every row is kept once made, in the order of the rows: Tab goes through them
            // (and their controls) in that order, and a row scrolled away keeps its place (rows
            // of a page of these run to hundreds, not thousands).
            cacheBuffer: 100000
            objectName: "companyTasksList"
            visible: tasks.view === CompanyTasksModel.List
            anchors.fill: parent
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.DragOverBounds
            model: tasks.tasks
            // The header grows as people arrive; until the user scrolls, the list stays at its top.
            property bool pinned: true
            onMovementStarted: pinned = false
            onMovementEnded: pinned = atYBeginning
            function keepTop() {
                if (pinned)
                    positionViewAtBeginning()
            }
            header: Column {
                width: ListView.view ? ListView.view.width : 0
                onHeightChanged: Qt.callLater(list.keepTop)
                StyledText {
                    objectName: "introLine"
                    x: 16
                    width: parent.width - 32
                    topPadding: 14
                    bottomPadding: 4
                    textStyle: AppTypography.bodyMuted
                    text: I18n.l.ctIntro
                    wrapMode: Text.Wrap
                }
                SectionHeader {
                    objectName: "peopleHeading"
                    visible: people.count > 0
                    width: parent.width
                    height: visible ? implicitHeight : 0
                    title: I18n.l.ctWhoHasWhat
                }
                Repeater {
                    id: people
                    model: tasks.people
                    delegate: CompanyTaskPersonRow {
                        required property companyTaskPersonRow record
                        objectName: "personRow"
                        width: parent ? parent.width : 0
                        info: record
                        onTapped: tasks.choosePerson(record.email)
                    }
                }
                SectionHeader {
                    objectName: "filterHeading"
                    width: parent.width
                    title: screen.filterLabel(tasks.filter)
                }
                EmptyState {
                    objectName: "companyTasksEmpty"
                    visible: tasks.empty
                    width: parent.width
                    height: visible ? implicitHeight + 24 : 0
                    title: I18n.l.ctNoTasks
                    icon: "check_circle_outline"
                }
            }
            delegate: CompanyTaskRow {
                id: taskRow
                required property companyTaskRow record
                objectName: "taskRow"
                width: ListView.view.width
                info: record
                onToggle: tasks.toggle(record.id)
                onPickStatus: (anchor) => screen.pickStatus(record, anchor)
                onRemove: screen.askDelete(record)
                onOpen: screen.open(record, taskRow)
            }
            footer: Item {
                width: 1
                height: 24
            }
        }
        PullToRefresh {
            objectName: "pullToRefresh"
            anchors.fill: list
            target: list
            action: function () { return tasks.load() }
        }
    }
}
