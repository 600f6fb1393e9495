import QtQuick
import Sovra
import Sovra.Scheduled

// "Change time" of a scheduled send: the send-time picker whose pick reschedules the entry
// (a refused time stays in the picker as its error); the view model shows the new time in
// the snack bar. Made for one use and gone when the picker closes.
SendTimePicker {
    id: picker
    /// The entry to move.
    property scheduledMessage message
    property ScheduledList model

    pickAction: function (date) { return picker.model.reschedule(picker.message.id, date) }
    current: message.sendAt ? message.sendAt : null
    onPicked: picker.destroy()
    onDismissed: picker.destroy()
    Component.onCompleted: picker.openPanel()
}
