import QtQuick
import Sovra
import Sovra.Tasks

// The task pickers' question for a name (and a domain where there is a choice), a panel with
// the name form: pick() ends with exactly one call of its `done`, with { name, domain } or
// undefined when dismissed.
AdaptivePanel {
    id: namePanel
    maxWidth: 420
    content: Component {
        Item {
            implicitHeight: form.implicitHeight + (namePanel.shownAs === PanelForm.Dialog ? 40 : 16 + Qt.inputMethod.keyboardRectangle.height)
            TaskNameForm {
                id: form
                objectName: "nameForm"
                x: namePanel.shownAs === PanelForm.Dialog ? 20 : 16
                y: namePanel.shownAs === PanelForm.Dialog ? 20 : 0
                width: parent.width - 2 * x
                title: namePanel._args.title
                hint: namePanel._args.hint
                domains: namePanel._args.domains
                initial: namePanel._args.initial
                onDone: (name, domain) => namePanel.closeWith({ name: name, domain: domain })
            }
        }
    }
    onClosedWith: (value) => namePanel._finish(value)
    onDismissed: namePanel._finish(undefined)

    // The caller's function: a function has no QML type.
    property var _done: null
    // The question's texts and domains, a plain object.
    property var _args: ({})
    function pick(hint, title, domains, initial, done) {
        _finish(undefined)
        _args = { hint: hint || "", title: title || "", domains: domains || [], initial: initial || "" }
        _done = done
        open()
    }
    /// Ends the pending call with `value`, once.
    function _finish(value) {
        const done = _done
        _done = null
        if (done)
            done(value)
    }
}
