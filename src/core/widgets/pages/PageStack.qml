import QtQuick
import QtQuick.Templates as T
import Sovra

// The one page stack of the client: the shells' stacks and every stack nested in a page are
// PageStacks. A page comes and goes at once, and a page that is popped (or replaced) is
// destroyed when it leaves, with its view model: its requests, timers and secrets go with it.
// Qt 6.4's StackView destroys a removed page only when its exit transition finishes, and a
// stack without transitions never finishes one, so every page of this one has transitions
// of no length. A stack that animates its pages (the sign-in stack) sets its own.
//
// Escape goes back on every stack: what is open on the page closes first (a menu, a chooser,
// a sheet: the popup's own close policy), then a search field drops what the user typed
// (SearchField takes that Escape), then the page leaves. A page that leaves its own way
// (a question first, its navigation) takes the key itself; any other Escape from inside the
// page reaches the stack and pops the page. The back key does the same.
T.StackView {
    id: stack
    FocusReturn.enabled: true

    Keys.onEscapePressed: (event) => {
        event.accepted = depth > 1
        if (event.accepted)
            pop()
    }
    Keys.onBackPressed: (event) => {
        event.accepted = depth > 1
        if (event.accepted)
            pop()
    }

    pushEnter: Transition { PauseAnimation { duration: 0 } }
    pushExit: Transition { PauseAnimation { duration: 0 } }
    popEnter: Transition { PauseAnimation { duration: 0 } }
    popExit: Transition { PauseAnimation { duration: 0 } }
    replaceEnter: Transition { PauseAnimation { duration: 0 } }
    replaceExit: Transition { PauseAnimation { duration: 0 } }

    /// Pops the page that holds `item` and every page above it, as if the user had left them
    /// (AccountBound). Nothing for the first page or an item on no page of this stack.
    function leavePage(item) {
        for (let i = depth - 1; i > 0; --i) {
            const page = get(i, T.StackView.DontLoad)
            for (let up = item; up; up = up.parent) {
                if (up === page) {
                    pop(get(i - 1, T.StackView.DontLoad))
                    return
                }
            }
        }
    }
}
