pragma Singleton
import QtQuick
import Sovra.Compose

// The entry every opener calls: the inbox's new-message button, the reader's reply bar,
// mail links, the people views and the undo bar's reopen.
//
//   ComposeNavigator.openCompose("reply", message, "", ownAddress, { stack: pageStack })
//   ComposeNavigator.openCompose("fresh", undefined, "", "", { draftUid: 57, scheduled: true })
//
// It pushes a full-screen ComposeScreen onto the stack and puts the compose host (undo
// bar and snack bars) over it once. The stack an opener passes is kept: it is where a
// message taken back from the undo bar (or opened again after a failed send) reopens, in
// whichever layout the shell shows, since both put their pages on the one stack.
QtObject {
    id: nav

    /// The application's page stack (a StackView): the last one a page was pushed onto,
    /// unless set. Gone with its view.
    property Item stack: null
    property Item host: null

    function _ensureHost(s) {
        if (host && host.parent === s)
            return
        if (host)
            host.destroy()
        var component = Qt.createComponent("ComposeHost.qml")
        host = component.createObject(s, { reopen: function (request) { nav.openRequest(request) } })
    }

    /// Pushes a compose page for a request made by ComposeRequests.make.
    function openRequest(request, stackView) {
        if (stackView)
            stack = stackView
        var s = stack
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
