import QtQuick
import Sovra.Mail
import Sovra.Scheduled

// A draft's schedule chip under its row's texts; the row makes this part only for a draft
// with a scheduled send.
Item {
    objectName: "scheduleChip"
    required property MailRowFrame row
    readonly property alias chip: scheduleChip
    width: scheduleChip.width
    height: 6 + scheduleChip.height
    ScheduleChip {
        id: scheduleChip
        y: 6
        message: row.scheduled
        timeOnly: false
    }
}
