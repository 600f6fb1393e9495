import QtQuick
import Sovra
import Sovra.Scheduled

// The scheduled sends as a content view without a title bar: each with its recipient, its
// subject and its schedule chip; a skeleton while the list loads, a failure view with a
// retry, and an empty view.
Item {
    id: screen
    objectName: "scheduledListScreen"

    ScheduledList { id: list }
    readonly property alias model: list

    function recipientOf(message) {
        if (!message || !message.to || message.to.length === 0)
            return I18n.l.schedNoRecipient
        var first = message.to[0]
        return first.display !== "" ? first.display : first.email
    }

    RowsSkeleton {
        objectName: "scheduledSkeleton"
        visible: list.view === "loading"
        y: 8
        width: parent.width
        rows: 6
    }
    ErrorState {
        objectName: "scheduledError"
        visible: list.view === "error"
        anchors.fill: parent
        error: list.error
        onRetry: list.refresh()
    }
    EmptyState {
        objectName: "scheduledEmpty"
        visible: list.view === "empty"
        anchors.fill: parent
        icon: "schedule_rounded"
        title: I18n.l.schedEmptyTitle
        message: I18n.l.schedEmptyHint
    }
    ListView {
        objectName: "scheduledRows"
        visible: list.view === "list"
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: list.rows
        delegate: Item {
            id: entry
            required property var record
            width: ListView.view.width
            height: column.implicitHeight + 24
            Column {
                id: column
                x: 16
                y: 12
                width: parent.width - 32
                spacing: 4
                StyledText {
                    width: parent.width
                    textStyle: AppTypography.listSender(false)
                    text: screen.recipientOf(entry.record.message)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                StyledText {
                    width: parent.width
                    textStyle: AppTypography.listSubject(false)
                    text: entry.record.message && entry.record.message.subject !== ""
                          ? entry.record.message.subject : I18n.l.schedNoSubject
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                ScheduleChip { message: entry.record }
            }
            AppDivider { anchors.bottom: parent.bottom; width: parent.width }
        }
    }
}
