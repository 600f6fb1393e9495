import QtQuick
import Sovra
import Sovra.Mail

// The reader's bar: back (for a page), star, archive, delete and the more menu (mark
// unread, spam, show images). The screen does what the buttons ask.
SovraAppBar {
    id: bar
    objectName: "readerBar"
    required property MessageReaderModel reader
    /// The bar has a back button (the reader is a page of its own).
    property bool canGoBack: true

    /// A move the user asked for, with the text to show once it went through.
    signal moveRequested(int destination, string doneText)
    signal unreadRequested()
    signal backRequested()

    leadingIcon: canGoBack ? "arrow_back_rounded" : ""
    leadingTooltip: I18n.l.commonBack
    onLeadingClicked: bar.backRequested()

    SovraIconButton {
        objectName: "starButton"
        visible: bar.reader.present
        iconName: bar.reader.starred ? "star_rounded" : "star_border_rounded"
        iconColor: bar.reader.starred ? AppColors.warning : Theme.iconButtonForeground
        tooltip: bar.reader.starred ? I18n.l.msgRemoveStar : I18n.l.msgAddStar
        onClicked: bar.reader.toggleStar()
    }
    SovraIconButton {
        objectName: "archiveButton"
        visible: bar.reader.present
        iconName: "archive_outlined"
        tooltip: I18n.l.mailArchive
        onClicked: bar.moveRequested(MessageReaderModel.Archive, I18n.l.mailMovedToArchive)
    }
    SovraIconButton {
        objectName: "deleteButton"
        visible: bar.reader.present
        iconName: "delete_outline_rounded"
        tooltip: I18n.l.mailDelete
        onClicked: bar.moveRequested(MessageReaderModel.Trash, I18n.l.mailMovedToTrash)
    }
    SovraIconButton {
        id: moreButton
        objectName: "moreButton"
        visible: bar.reader.present
        iconName: "more_vert_rounded"
        tooltip: I18n.l.msgMore
        onClicked: moreMenu.open()

        SovraMenu {
            id: moreMenu
            objectName: "moreMenu"
            y: moreButton.height
            SovraMenuItem {
                objectName: "menuUnread"
                text: I18n.l.msgMarkUnread
                iconName: "mark_email_unread_outlined"
                onTriggered: bar.unreadRequested()
            }
            SovraMenuItem {
                objectName: "menuSpam"
                text: I18n.l.msgMarkSpam
                iconName: "report_outlined"
                onTriggered: bar.moveRequested(MessageReaderModel.Spam, I18n.l.mailMarkedSpam)
            }
            SovraMenuItem {
                objectName: "menuImages"
                visible: bar.reader.imagesBlocked
                height: visible ? implicitHeight : 0
                text: I18n.l.msgShowImages
                iconName: "image_outlined"
                onTriggered: bar.reader.allowRemoteImages()
            }
        }
    }
}
