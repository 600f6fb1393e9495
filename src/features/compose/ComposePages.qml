pragma Singleton
import QtQuick

// The one way to open a compose page: `ComposePages.openCompose(stack, args)` pushes a
// ComposeScreen for the ComposeArgs onto the StackView of the caller's shell, as a page
// over everything the shell shows. The caller reads no result.
QtObject {
    function openCompose(stack, args) {
        if (!stack)
            return null
        // By address: the page's file uses this module, which holds this singleton.
        return stack.push(Qt.resolvedUrl("ComposeScreen.qml"), { args: args })
    }
}
