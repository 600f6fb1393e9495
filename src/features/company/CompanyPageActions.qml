pragma Singleton
import QtQuick
import QtQuick.Templates as T

// What a company page does with its own place: it opens pages through its navigation and
// closes itself on the stack it stands on. It imports nothing of its own module: a singleton
// that imports the module it belongs to waits for that module's other singletons, and one of
// them that imports the module too (DomainCardStyles) then waits for it, a cycle the engine
// reports at every load.
QtObject {
    /// Opens a page of `kind` with `props` through `from`'s navigation (a company page or a
    /// view of the shell); returns the page, or null.
    function open(from, kind, props) {
        return from && from.navigation ? from.navigation.open(kind, props || {}) : null
    }

    /// Pops `page` (a page of a stack) and any page above it.
    function close(page) {
        const stack = page ? page.T.StackView.view : null
        if (!stack)
            return
        const below = stack.get(page.T.StackView.index - 1)
        if (below)
            stack.pop(below)
    }
}
