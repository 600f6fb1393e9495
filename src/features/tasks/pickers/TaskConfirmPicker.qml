import QtQuick
import Sovra
import Sovra.Tasks

// The task pickers' confirmation of a destructive action, made on first use: pick() ends with
// exactly one call of its `done`, true only for Delete.
Loader {
    id: confirmLoader
    active: false
    sourceComponent: TaskAlertDialog {
        id: confirm
        objectName: "confirmTaskAction"
        onClosed: confirmLoader._finish(confirmLoader._confirmed)
        actions: [
            SovraTextButton {
                objectName: "confirmCancel"
                text: I18n.l.taskUiCancel
                onClicked: confirm.close()
            },
            SovraTextButton {
                objectName: "confirmDelete"
                text: I18n.l.taskUiDelete
                labelColor: AppColors.danger
                onClicked: {
                    confirmLoader._confirmed = true
                    confirm.close()
                }
            }
        ]
    }

    // The caller's function: a function has no QML type.
    property var _done: null
    property bool _confirmed: false
    function pick(message, title, done) {
        _finish(false)
        _confirmed = false
        _done = done
        active = true
        item.title = title
        item.message = message
        item.open()
    }
    /// Ends the pending call with `value`, once.
    function _finish(value) {
        const done = _done
        _done = null
        if (done)
            done(value)
    }
}
