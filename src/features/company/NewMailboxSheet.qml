import QtQuick
import Sovra

// Stub: replaced by its owner.
Item {
    /// Opens the form over `control`'s window for `domain` (a name); `submit(values)` gets
    /// { localPart, name, position, password, quotaMb } and returns a QmlTask that resolves
    /// to an ActionResult: ok closes the form, an error is routed to its fields or banner.
    function open(control, domain, submit) {}
}
