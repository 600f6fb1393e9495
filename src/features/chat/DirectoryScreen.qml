import QtQuick
import Sovra
import Sovra.Chat

// The staff directory as a content view without a title bar: every member of the company
// with the position, a skeleton while it loads, a failure view with a retry and an empty
// view.
Item {
    id: screen
    objectName: "directoryScreen"

    StaffDirectory { id: staff }
    readonly property alias model: staff

    RowsSkeleton {
        objectName: "directorySkeleton"
        visible: staff.view === StaffDirectory.Loading
        y: 8
        width: parent.width
        rows: 7
    }
    ErrorState {
        objectName: "directoryError"
        visible: staff.view === StaffDirectory.Error
        anchors.fill: parent
        error: staff.error
        onRetry: staff.reload()
    }
    EmptyState {
        objectName: "directoryEmpty"
        visible: staff.view === StaffDirectory.Empty
        anchors.fill: parent
        icon: "people_outlined"
        title: I18n.l.dirEmpty
    }
    ListView {
        objectName: "directoryList"
        visible: staff.view === StaffDirectory.List
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: staff.rows
        delegate: PeopleListRow {
            required property var record
            width: ListView.view.width
            name: record.label
            email: record.email
            subtitle: record.position !== undefined && record.position !== null ? String(record.position) : record.email
        }
    }
}
