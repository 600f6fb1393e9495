import QtQuick
import QtQuick.Templates as T
import QtQuick.Window
import Sovra
import Sovra.Chat
import Sovra.Compose

// The conversation with one colleague: the bar, the messages grouped by day, and the
// composer. Callers push it as a page; it leaves its stack when the user goes back, and
// asks its shell to close it (`closed`) when the identity it belongs to is gone. A page that
// opens gives the keyboard to the message field; Escape drops a recording under way, else
// goes back.
FocusScope {
    id: screen
    objectName: "chatThreadScreen"
    AccountBound.closes: true

    /// The partner of the conversation, set once.
    property chatPeer peer
    readonly property alias thread: thread
    /// The screen is a page of a StackView: its bar has a way back.
    readonly property bool isPage: T.StackView.view !== null

    /// The identity the thread belongs to is gone: the shell pops the page.
    signal closed()

    readonly property alias composer: composer

    // Another tab or another thread over this page: its recording does not go on unseen.
    onVisibleChanged: if (!visible) thread.leave()

    ChatThreadModel {
        id: thread
        peer: screen.peer
        // On screen: its tab shown, no page over it, its window neither minimised nor hidden.
        shown: screen.visible && screen.Window.visibility !== Window.Minimized
               && screen.Window.visibility !== Window.Hidden
        onClosed: screen.closed()
        onScrollToEndRequested: (always) => {
            if (!messages.item)
                return
            if (always)
                messages.item.scrollToEnd()
            else
                messages.item.rowsArrived()
        }
    }

    function back() {
        if (T.StackView.view)
            T.StackView.view.pop()
        else
            closed()
    }
    /// A new e-mail to the colleague, as a page over the thread.
    function writeEmail() {
        ComposeNavigator.openCompose("fresh", undefined, thread.peer.email, "",
                                     { stack: T.StackView.view ? T.StackView.view : null })
    }

    Keys.onEscapePressed: {
        if (thread.recording.recording)
            thread.cancelRecording()
        else
            back()
    }

    Rectangle {
        anchors.fill: parent
        color: AppColors.background
    }

    ThreadBar {
        id: bar
        width: parent.width
        peer: screen.peer
        canGoBack: screen.isPage
        onBackRequested: screen.back()
        onWriteEmailRequested: screen.writeEmail()
    }

    Item {
        id: content
        objectName: "threadContent"
        y: bar.height
        width: parent.width
        height: parent.height - bar.height - composer.height

        ErrorState {
            objectName: "threadError"
            visible: thread.view === ChatThreadModel.Error
            anchors.fill: parent
            error: thread.error
            onRetry: thread.load(true)
        }
        RowsSkeleton {
            objectName: "threadSkeleton"
            visible: thread.view === ChatThreadModel.Loading
            y: 8
            width: parent.width
            rows: 5
        }
        EmptyState {
            objectName: "threadEmpty"
            visible: thread.view === ChatThreadModel.Empty
            anchors.fill: parent
            icon: "forum_outlined"
            title: I18n.l.chatNoMessages
        }
        // The messages' stop of the Tab order, first in the thread's reading order, with the
        // focus ring round them: its keys scroll the list.
        Item {
            id: scroller
            objectName: "threadScroller"
            anchors.fill: parent
            z: 1
            activeFocusOnTab: messages.item !== null
            Accessible.role: Accessible.List
            Accessible.name: bar.label
            Keys.onPressed: (event) => { if (messages.item) messages.item.scrollKey(event) }
            Rectangle {
                anchors.fill: parent
                visible: scroller.activeFocus
                color: "transparent"
                border.width: Theme.focusRingWidth
                border.color: Theme.focusRing
            }
        }
        Loader {
            id: messages
            anchors.fill: parent
            active: thread.view === ChatThreadModel.List
            sourceComponent: ThreadMessages {
                model: thread.messages
                token: thread.token
                onRetryRequested: (id) => thread.retry(id)
            }
            // A list that appears after its first load starts at its end.
            onLoaded: item.scrollToEnd()
        }
    }

    Composer {
        id: composer
        focus: true
        y: parent.height - height
        width: parent.width
        thread: thread
    }
}
