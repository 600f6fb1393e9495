import QtQuick
import Sovra
import Sovra.Mail

// The other messages of the conversation under their heading, shown from two messages on.
Column {
    id: section
    objectName: "threadSection"
    required property MessageReaderModel reader
    /// A row was tapped: the ThreadEntry.
    signal entryActivated(var entry)

    visible: reader.threadCount >= 2 && reader.thread.count > 0

    AppDivider { width: parent.width; height: 1 }
    SectionHeader {
        width: parent.width
        title: I18n.l.msgThread(section.reader.threadCount)
    }
    Repeater {
        model: section.reader.thread
        Column {
            id: threadItem
            required property threadEntry record
            width: parent.width
            ReaderThreadRow {
                width: parent.width
                entry: threadItem.record
                dateText: section.reader.listDate(threadItem.record.date)
                onActivated: section.entryActivated(threadItem.record)
            }
            AppDivider { width: parent.width; indent: 16 }
        }
    }
}
