import QtQuick
import Sovra
import Sovra.Mail

// The day heading over a mail list's entry that starts a day: 12 above the list's first,
// 24 above the others, 8 below.
Item {
    objectName: "dayLabelBox"
    required property MailListEntryFrame entry
    width: entry.width
    height: dayText.y + dayText.height + 8
    StyledText {
        id: dayText
        objectName: "dayLabel"
        x: 16
        y: entry.firstDay ? 12 : 24
        width: parent.width - 32
        textStyle: MailRowStyles.dayHeader
        text: entry.dayLabel
        elide: Text.ElideRight
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
}
