import QtQuick
import Sovra
import Sovra.Tasks

// My work: the tasks given to the user, by when they are due (overdue, today, this week,
// later, no date, done in the last seven days). Each bucket with tasks is its title and a
// card of rows; from 720 pixels of the view's own width the rows have columns under one
// header row. One list of `MyWorkModel`'s entries, which always scrolls so that a pull
// reloads My work.
Item {
    id: view
    objectName: "myWorkView"

    readonly property alias model: work
    readonly property alias list: list
    readonly property alias pickers: pickers
    readonly property real margin: work.wide ? 24 : 16
    /// A wide row's height at the user's text scale.
    readonly property real rowHeight: work.wideRowHeight(ThemeEnv.textScale)

    MyWorkModel {
        id: work
        viewWidth: view.width
    }
    TaskPickers { id: pickers }

    function bucketColor(bucket) {
        switch (bucket) {
        case MyWorkModel.Overdue: return AppColors.danger
        case MyWorkModel.Today: return AppColors.warning
        case MyWorkModel.Done: return AppColors.success
        default: return AppColors.text
        }
    }

    ListView {
        id: list
        // A row that leaves hands the keyboard on to the next (RowFocus).
        RowFocus.kept: true
        objectName: "myWorkList"
        anchors.fill: parent
        clip: true
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragOverBounds
        model: work.entries
        header: Loader {
            width: ListView.view ? ListView.view.width : 0
            height: item ? item.implicitHeight : 0
            sourceComponent: work.shown === MyWorkModel.Loading ? skeleton
                           : work.shown === MyWorkModel.Failed ? failure
                           : work.shown === MyWorkModel.Empty ? empty : null
        }
        footer: Item {
            width: 1
            height: work.shown === MyWorkModel.List ? 24 : 0
        }
        delegate: Item {
            id: entry
            required property int index
            required property int kind
            required property int bucket
            required property int count
            required property bool first
            // A copy: a property of the record's type hands out a reference into this item, which
            // follows later changes and reads nothing once the item is gone, while the flows started
            // from here keep the value.
            required property var task
            required property int status
            required property int priority
            required property bool overdue
            required property string origin
            // The task's group (a TaskGroup), or undefined for a personal task.
            required property var group
            required property bool cardTop
            required property bool cardBottom

            width: ListView.view.width
            // Whole pixels, so that no entry's card covers the line above it.
            height: Math.ceil(content.height)
            Keys.onPressed: (event) => { event.accepted = ListKeys.step(list, entry.index, event) }

            // This entry's share of its bucket's card: the card's rounded ends only where the
            // card begins and ends, its sides everywhere.
            Item {
                visible: entry.kind !== MyWorkModel.Title
                x: view.margin
                width: parent.width - 2 * view.margin
                height: parent.height
                clip: true
                Rectangle {
                    y: entry.cardTop ? 0 : -12
                    width: parent.width
                    height: parent.height - y + (entry.cardBottom ? 0 : 12)
                    radius: 10
                    color: AppColors.surface
                    border.width: 1
                    border.color: AppColors.border
                }
            }
            Loader {
                id: content
                x: view.margin + (entry.kind === MyWorkModel.Title ? 0 : 1)
                width: parent.width - 2 * x
                sourceComponent: entry.kind === MyWorkModel.Title ? title
                               : entry.kind === MyWorkModel.Columns ? columns
                               : work.wide ? wideRow : compactRow
            }
            // Rows are parted by a line at the top of each but the card's first, drawn by the
            // lower entry so that it lies above the one before.
            Rectangle {
                visible: entry.kind !== MyWorkModel.Title && !entry.cardTop
                x: content.x
                width: content.width
                height: 1
                color: AppColors.border
            }

            Component {
                id: title
                Item {
                    objectName: "bucketTitle"
                    implicitHeight: label.implicitHeight + (entry.first ? 16 : 24) + 8
                    Row {
                        y: entry.first ? 16 : 24
                        spacing: 8
                        StyledText {
                            id: label
                            objectName: "bucketLabel"
                            textStyle: AppTypography.adjust(AppTypography.rowTitle, { size: 15, weight: 700 })
                            color: view.bucketColor(entry.bucket)
                            text: work.bucketLabel(entry.bucket, I18n.l)
                        }
                        StyledText {
                            objectName: "bucketCount"
                            anchors.baseline: label.baseline
                            textStyle: AppTypography.meta
                            text: I18n.l.tasksGroupCount(entry.count)
                        }
                    }
                }
            }
            Component {
                id: columns
                Item {
                    objectName: "columnsHeader"
                    implicitHeight: 34
                    component Head: StyledText {
                        height: 34
                        verticalAlignment: Text.AlignVCenter
                        textStyle: AppTypography.meta
                        maximumLineCount: 1
                        elide: Text.ElideRight
                    }
                    component VLine: Rectangle {
                        width: 0.5
                        height: 34
                        color: AppColors.border
                    }
                    Head {
                        x: 14
                        width: parent.width - 112 - 124 - 148 - 1.5 - 28
                        text: I18n.l.myWorkColTask
                    }
                    VLine { x: parent.width - 148 - 124 - 112 - 1.5 }
                    Head {
                        x: parent.width - 148 - 124 - 112 - 1
                        width: 112
                        horizontalAlignment: Text.AlignHCenter
                        text: I18n.l.myWorkColDue
                    }
                    VLine { x: parent.width - 148 - 124 - 1 }
                    Head {
                        x: parent.width - 148 - 124 - 0.5
                        width: 124
                        horizontalAlignment: Text.AlignHCenter
                        text: I18n.l.myWorkColPriority
                    }
                    VLine { x: parent.width - 148 - 0.5 }
                    Head {
                        x: parent.width - 148
                        width: 148
                        horizontalAlignment: Text.AlignHCenter
                        text: I18n.l.myWorkColStatus
                    }
                }
            }
            Component {
                id: wideRow
                MyWorkWideRow {
                    objectName: "myWorkRow"
                    height: view.rowHeight
                    task: entry.task
                    status: entry.status
                    priority: entry.priority
                    overdue: entry.overdue
                    origin: entry.origin
                    group: entry.group
                    pickers: view.pickers
                }
            }
            Component {
                id: compactRow
                MyWorkCompactRow {
                    objectName: "myWorkRow"
                    task: entry.task
                    status: entry.status
                    priority: entry.priority
                    overdue: entry.overdue
                    origin: entry.origin
                    group: entry.group
                    pickers: view.pickers
                }
            }
        }
    }

    PullToRefresh {
        objectName: "pullToRefresh"
        anchors.fill: list
        target: list
        action: function () { return work.load() }
    }

    Component {
        id: skeleton
        RowsSkeleton {
            objectName: "myWorkLoading"
            rows: 6
        }
    }
    Component {
        id: failure
        ErrorState {
            objectName: "myWorkError"
            implicitHeight: list.height
            error: work.error
            onRetry: work.load()
        }
    }
    Component {
        id: empty
        EmptyState {
            objectName: "myWorkEmpty"
            implicitHeight: list.height
            title: I18n.l.myWorkTitle
            icon: "assignment_ind_outlined"
            message: I18n.l.myWorkNothing
        }
    }
}
