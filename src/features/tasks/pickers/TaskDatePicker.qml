import QtQuick
import Sovra
import Sovra.Tasks

// The task pickers' date picker, made on first use: pick() ends with exactly one call of its
// `done`: a Picked with the day at 09:00, an empty Picked for Clear, undefined when dismissed.
Loader {
    id: dateLoader
    active: false
    sourceComponent: DatePicker {
        objectName: "taskDatePicker"
        maxWidth: 360
        cancelText: I18n.l.taskUiCancel
        chooseText: I18n.l.taskUiSelect
        onChosen: (day) => dateLoader._finish(TaskPickerLogic.picked(TaskPickerLogic.pickedTime(day)))
        onCleared: dateLoader._finish(TaskPickerLogic.picked())
        onCancelled: dateLoader._finish(undefined)
    }

    // The caller's function: a function has no QML type.
    property var _done: null
    function pick(initial, title, done) {
        _finish(undefined)
        const hasInitial = initial !== undefined && initial !== null
        const span = TaskPickerLogic.dateSpan(hasInitial ? initial : undefined)
        _done = done
        active = true
        const picker = item
        picker.heading = title
        picker.clearText = hasInitial ? I18n.l.taskUiClear : ""
        picker.openAt(span.start, span.first, span.last)
    }
    /// Ends the pending call with `value`, once.
    function _finish(value) {
        const done = _done
        _done = null
        if (done)
            done(value)
    }
}
