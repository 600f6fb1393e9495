import QtQuick
import Sovra
import Sovra.Compose

// What outlives a compose page, over the page stack: the application's snack bar (the
// undo bar of a held-back send among them) where the window does not draw it, and the
// reopening of an undone send.
Item {
    id: host
    anchors.fill: parent
    z: 900

    property QtObject outbox: ComposeRequests.outbox()
    /// Opens a compose page again (set by the navigator).
    // A function (a QML property cannot be typed as one).
    property var reopen: null

    Connections {
        target: host.outbox
        function onReopenRequested(request) {
            if (host.reopen)
                host.reopen(request)
        }
    }

    // The application's window draws the bar over everything; a window without one (a
    // test's, say) gets it drawn here, over the page stack.
    Item {
        anchors.fill: parent
        visible: !(host.Window.window && host.Window.window.drawsSnackBar === true)
        SnackHostView { id: snacks }
    }
}
