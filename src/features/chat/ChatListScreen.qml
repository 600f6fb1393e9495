import QtQuick
import Sovra
import Sovra.Chat

// The chat list as a content view without a title bar: the colleagues with their last
// message and unread count, in the service's order. While the list loads a skeleton of six
// rows; a failure view with a retry; an empty view when nobody else is in the company yet.
// Every view scrolls, however short, so that pulling down always refreshes; the rows stay
// on screen while the list is asked for again. Each row takes the focus (Tab); the arrow
// keys, Home and End move it between rows, and Enter or Space opens the row.
Item {
    id: screen
    objectName: "chatListScreen"

    /// A row was tapped: the conversation with `peer` (a ChatPeer) is wanted.
    signal threadRequested(var peer)

    ChatPeers { id: peers }
    readonly property alias model: peers
    readonly property alias list: list

    // The blank above the failure and empty views: 15 % of the window's height.
    readonly property real gap: 0.15 * (Window.height > 0 ? Window.height : screen.height)

    ListView {
        id: list
        // A row that leaves hands the keyboard on to the next (RowFocus).
        RowFocus.kept: true
        objectName: "chatPeers"
        anchors.fill: parent
        clip: true
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragOverBounds
        model: peers.rows
        keyNavigationEnabled: false
        Keys.onPressed: (event) => { event.accepted = ListKeys.stepFromFocus(list, event) }
        delegate: PeerRow {
            required property chatListRow record
            width: ListView.view.width
            info: record
            onThreadRequested: (peer) => screen.threadRequested(peer)
        }
        header: Loader {
            width: ListView.view ? ListView.view.width : 0
            // Nothing once the rows show: a Loader keeps the height of the item it last made.
            height: item ? item.implicitHeight : 0
            sourceComponent: peers.view === ChatPeers.Loading ? skeleton
                           : peers.view === ChatPeers.Error ? failure
                           : peers.view === ChatPeers.Empty ? empty : null
        }
        footer: Item {
            width: 1
            height: peers.view === ChatPeers.List ? 40 : 0
        }
    }
    PullToRefresh {
        objectName: "pullToRefresh"
        anchors.fill: list
        target: list
        action: function () { return peers.refresh() }
    }

    Component {
        id: skeleton
        RowsSkeleton {
            objectName: "chatSkeleton"
            topPadding: 8
            rows: 6
        }
    }
    Component {
        id: failure
        Column {
            Item {
                width: 1
                height: screen.gap
            }
            ErrorState {
                objectName: "chatError"
                width: parent.width
                error: peers.error
                onRetry: peers.reload()
            }
        }
    }
    Component {
        id: empty
        Column {
            Item {
                width: 1
                height: screen.gap
            }
            EmptyState {
                objectName: "chatEmpty"
                width: parent.width
                icon: "forum_outlined"
                title: I18n.l.chatNoOneYet
                message: I18n.l.chatNoOneYetHint
            }
        }
    }
}
