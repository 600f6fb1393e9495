import QtQuick
import Sovra
import Sovra.Mail

// One message of a mail list: the avatar of the sender (in outgoing folders of the first
// recipient), the name, the date, the unread dot, the star, the reply and draft marks,
// the subject with the paper clip and the conversation count, two lines of snippet, up
// to three attachment chips with "+N", and a draft's schedule chip. 16 left and right,
// 12 above and below; tinted accentSoft when selected.
//
// Taps and long presses (also a right click) are reported; a tap on the avatar starts or
// changes the selection. Sender-supplied texts are shown as plain text.
//
// The row's base (MailRowFrame, on the core RowFrame, not focusable: the list keeps the
// keys) works out what the row shows, draws the tint and the avatar, turns the frame's
// clicks, right clicks and held presses into taps and long presses and styles the texts
// (MailRowStyles); only the texts are made here. The parts few rows show (the
// marks, the file chips, the schedule chip: MailRowMarks, MailRowChips, MailRowSchedule)
// the base makes from MailRowStyles' components while the row shows them; the chips and
// the schedule chip go into the texts' column after the snippet.
MailRowFrame {
    id: row

    styles: MailRowStyles
    whoText: whoText
    subjectText: subjectText
    snippetText: snippetText
    dateLabel: dateLabel
    unreadDot: unreadDot

    implicitWidth: 392
    implicitHeight: content.y + content.height + 12

    Accessible.role: Accessible.Button
    Accessible.name: who + ". " + subject + (unread ? ". " + I18n.l.mailUnreadMark : "")
    Accessible.selectable: selecting
    Accessible.selected: selecting && selected
    Accessible.onPressAction: row.press()

    Column {
        id: content
        x: 68 // after the avatar (16 + 40 + 12)
        y: 12
        width: row.width - x - 16
        spacing: 2

        Text {
            id: whoText
            objectName: "who"
            width: Math.max(0, dateLabel.x - content.x - x - 8)
            textFormat: Text.PlainText
            lineHeightMode: Text.FixedHeight
            text: row.who
            elide: Text.ElideRight
        }

        Text {
            id: subjectText
            objectName: "subject"
            x: row.marks ? row.marks.leadWidth : 0
            width: Math.max(0, content.width - x - (row.marks ? row.marks.trailWidth : 0))
            textFormat: Text.PlainText
            lineHeightMode: Text.FixedHeight
            text: row.subject
            elide: Text.ElideRight
        }

        Text {
            id: snippetText
            objectName: "snippet"
            visible: row.snippet !== ""
            width: parent.width
            textFormat: Text.PlainText
            lineHeightMode: Text.FixedHeight
            text: row.snippet
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }

    // Beside the name on its line, centred on it as anchors would centre them: the unread
    // dot before it and the date after it. They are the row's own children, so that the
    // line needs no item of its own; made after the name, so that the date is laid out
    // first and the name once, at its final width.
    Rectangle {
        id: unreadDot
        objectName: "unreadDot"
        x: content.x
        y: content.y + Math.ceil(whoText.height / 2) - 4
        width: 8
        height: 8
        radius: 4
    }
    Text {
        id: dateLabel
        objectName: "date"
        x: content.x + content.width - (row.marks ? row.marks.starWidth : 0) - width
        y: content.y + Math.ceil(whoText.height / 2) - Math.ceil(height / 2)
        textFormat: Text.PlainText
        lineHeightMode: Text.FixedHeight
        text: row.dateText
    }
}
