import QtQuick
import Sovra
import Sovra.Tasks

// The task pickers' choice of assignees, a panel with the list of people: pick() ends with
// exactly one call of its `done`, with the TaskAssignee list saved or undefined when dismissed.
AdaptivePanel {
    id: peoplePanel
    maxWidth: 420
    content: Component {
        TaskAssigneeList {
            objectName: "assigneePicker"
            current: peoplePanel._current
            domain: peoplePanel._domain
            inDialog: peoplePanel.shownAs === PanelForm.Dialog
            // Title, Save and their room around the list.
            listMaxHeight: Math.max(120, peoplePanel._maxHeight - 140)
            onSaved: (people) => peoplePanel.closeWith(people)
        }
    }
    onClosedWith: (people) => peoplePanel._finish(people)
    onDismissed: peoplePanel._finish(undefined)

    // The caller's function: a function has no QML type.
    property var _done: null
    // The TaskAssignee values: a list of a value type, which Qt 6.4's QML cannot declare.
    property var _current: []
    // A CompanyDomain, or undefined for all.
    property var _domain
    property real _maxHeight: 600
    /// `maxHeight`: the room the panel may take, from the window's height when it opens.
    function pick(current, domain, maxHeight, done) {
        _finish(undefined)
        _current = current || []
        _domain = domain
        _maxHeight = maxHeight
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
