import QtQuick
import Sovra
import Sovra.Mail

// The attachments of an opened message under their heading; a row shows a spinner while
// its file is being opened.
Column {
    id: section
    objectName: "attachmentSection"
    required property MessageReaderModel reader
    required property AttachmentOpener opener
    /// A row was tapped: the Attachment record.
    signal attachmentActivated(var attachment)

    visible: reader.attachments.count > 0

    AppDivider { width: parent.width; height: 1 }
    SectionHeader {
        width: parent.width
        title: I18n.l.msgAttachments(section.reader.attachments.count)
    }
    Repeater {
        model: section.reader.attachments
        Column {
            id: attachmentItem
            required property int index
            required property attachment record
            required property string key
            readonly property string openKey: section.opener.keyOf(section.reader.ref.folderId, section.reader.ref.uid, key)
            width: parent.width
            ReaderAttachmentRow {
                width: parent.width
                attachment: attachmentItem.record
                iconName: section.reader.iconFor(attachmentItem.record.mime, String(attachmentItem.record.name))
                sizeText: section.reader.sizeText(attachmentItem.record.size)
                busy: section.opener.busyKeys.indexOf(attachmentItem.openKey) >= 0
                onActivated: section.attachmentActivated(attachmentItem.record)
            }
            AppDivider {
                visible: attachmentItem.index < section.reader.attachments.count - 1
                width: parent.width
                indent: 16
            }
        }
    }
}
