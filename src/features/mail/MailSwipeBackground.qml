import QtQuick
import Sovra
import Sovra.Mail

// What a swipe uncovers under a mail row: towards the end edge the archive's colour, icon
// and word at the start, towards the start edge the delete's at the end.
Rectangle {
    id: background
    required property MailSwipeBox box
    readonly property bool archiving: box.target !== null && box.target.x > 0
    objectName: archiving ? "archiveBackground" : "deleteBackground"
    color: archiving ? AppColors.textSecondary : AppColors.danger
    Row {
        x: background.archiving ? 20 : parent.width - width - 20
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: background.archiving ? "archive_rounded" : "delete_rounded"
            size: 22
            color: "#FFFFFF"
        }
        StyledText {
            anchors.verticalCenter: parent.verticalCenter
            textStyle: MailRowStyles.swipeLabel
            text: background.archiving ? I18n.l.mailArchive : I18n.l.mailDelete
        }
    }
}
