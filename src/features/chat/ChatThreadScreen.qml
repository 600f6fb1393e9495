import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Chat

// The conversation with one colleague: the bar, the messages grouped by day, and the
// composer. Callers push it as a page; it leaves its stack when the user goes back, and
// asks its shell to close it (`closed`) when the identity it belongs to is gone.
Rectangle {
    id: screen
    objectName: "chatThreadScreen"

    /// The ChatPeer of the conversation, set once.
    property var peer

    /// The identity the thread belongs to is gone: the shell pops the page.
    signal closed()

    color: AppColors.background

    function back() {
        if (T.StackView.view)
            T.StackView.view.pop()
        else
            closed()
    }

    ThreadBar {
        id: bar
        width: parent.width
        peer: screen.peer
        canGoBack: T.StackView.view !== null
        onBackRequested: screen.back()
    }
    Item {
        id: content
        objectName: "threadContent"
        y: bar.height
        width: parent.width
        height: parent.height - bar.height - composer.height
    }
    Rectangle {
        id: composer
        objectName: "composer"
        y: parent.height - height
        width: parent.width
        height: field.height + 16
        color: AppColors.surface
        Rectangle {
            width: parent.width
            height: 0.5
            color: AppColors.border
        }
        MessageField {
            id: field
            x: 8
            y: 8
            width: parent.width - 16
        }
    }
}
