pragma Singleton
import QtQuick
import Sovra.Compose

// The entry every opener calls: the inbox's new-message button, the reader's reply bar,
// mail links, the people views and the undo bar's reopen.
//
//   ComposeNavigator.stack = pageStack            // once, by the shell that owns the stack
//   ComposeNavigator.openCompose("reply", message, "", ownAddress)
//   ComposeNavigator.openCompose("fresh", undefined, "", "", { draftUid: 57, scheduled: true })
//
// It pushes a full-screen ComposeScreen onto the stack and puts the compose host (undo
// bar and snack bars) over it once.
QtObject {
    id: nav

    /// The application's page stack (a StackView).
    property var stack: null
    property var host: null

    function _ensureHost(stack) {
        if (host || !stack)
            return
        var component = Qt.createComponent("ComposeHost.qml")
        host = component.createObject(stack, { reopen: function (request) { nav.openRequest(request) } })
    }

    /// Pushes a compose page for a request made by ComposeRequests.make.
    function openRequest(request, stackView) {
        var s = stackView ? stackView : stack
        if (!s)
            return null
        _ensureHost(s)
        return s.push(Qt.resolvedUrl("ComposeScreen.qml"), { request: request })
    }

    function openCompose(mode, message, recipient, ownAddress, options) {
        var o = options ? options : {}
        var request = ComposeRequests.make(mode ? mode : "fresh", message, recipient ? recipient : "",
                                           ownAddress ? ownAddress : "", o.draftUid ? o.draftUid : 0,
                                           o.scheduled === true)
        return openRequest(request, o.stack)
    }
}
