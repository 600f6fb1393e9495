import QtQuick
import Sovra

// A SovraSnackBar made in `host` at its first message: most screens that can show one
// never do, and a screen's first frame should not pay for it. `show` and `hide` are the
// bar's own; `show` also takes the bar's timeout.
QtObject {
    id: lazy
    required property Item host
    /// The made bar's objectName and stacking order.
    property string barName: "snackBar"
    property real barZ: 0
    /// The bar, once made.
    property Item bar: null

    function show(text, label, callback, timeout) {
        if (!bar)
            bar = barComponent.createObject(host, { objectName: barName, z: barZ })
        if (timeout !== undefined)
            bar.timeout = timeout
        bar.show(text, label, callback)
    }
    function hide() {
        if (bar)
            bar.hide()
    }

    readonly property Component barComponent: Component { SovraSnackBar {} }
}
