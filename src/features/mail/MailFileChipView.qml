import QtQuick
import Sovra
import Sovra.Mail

// One file chip of a mail row: the chip paints its outline and badge; the badge's text and
// the name are its only parts (the spinner is made while the file is being opened). Its
// row (MailFileChipRow) makes it and gives it its attachment and key.
MailFileChip {
    id: chip
    required property MailRowFrame row
    required property int index
    objectName: "chip" + index
    busy: row.openingKeys.indexOf(attachmentKey) >= 0
    // Inert without a listener and while selecting.
    enabled: !row.selecting && row.attachmentsListened
    onTapped: row.attachmentTapped(attachment)
    Accessible.role: Accessible.Button
    Accessible.name: fullName
    Accessible.onPressAction: if (chip.tappable) chip.tapped()

    // Centred on the badge, whose centre is 22 from the chip's left and on its middle.
    Text {
        objectName: "badgeText"
        anchors.horizontalCenter: parent.left
        anchors.horizontalCenterOffset: 22
        anchors.verticalCenter: parent.verticalCenter
        visible: !chip.busy
        textFormat: Text.PlainText
        font: MailRowStyles.chipBadgeFont
        color: "#FFFFFF"
        text: chip.badge
    }
    Text {
        objectName: "fileName"
        x: 46
        y: Math.floor((44 - height) / 2)
        width: 168 - 46 - 8
        textFormat: Text.PlainText
        font: MailRowStyles.chipNameFont
        color: AppColors.text
        lineHeightMode: Text.FixedHeight
        lineHeight: MailRowStyles.chipNameLine
        text: chip.shownName
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
}
