import QtQuick
import Sovra
import Sovra.Chat

// The chat list as a content view without a title bar: the company's people with the last
// message and the unread count, a skeleton while the list loads, a failure view with a
// retry, and an empty view when nobody else is in the company yet.
Item {
    id: screen
    objectName: "chatListScreen"

    ChatPeers { id: peers }
    readonly property alias model: peers

    RowsSkeleton {
        objectName: "chatSkeleton"
        visible: peers.view === "loading"
        y: 8
        width: parent.width
        rows: 7
    }
    ErrorState {
        objectName: "chatError"
        visible: peers.view === "error"
        anchors.fill: parent
        error: peers.error
        onRetry: peers.reload()
    }
    EmptyState {
        objectName: "chatEmpty"
        visible: peers.view === "empty"
        anchors.fill: parent
        icon: "forum_outlined"
        title: I18n.l.chatNoOneYet
        message: I18n.l.chatNoOneYetHint
    }
    ListView {
        objectName: "chatPeers"
        visible: peers.view === "list"
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: peers.rows
        delegate: PeopleListRow {
            required property var record
            width: ListView.view.width
            name: record.label
            email: record.email
            subtitle: record.lastMessage !== undefined && record.lastMessage !== null ? String(record.lastMessage) : ""
            unread: record.unread
        }
    }
}
