import QtQuick
import Sovra
import Sovra.Mail
import Sovra.Scheduled

// One message of a mail list: the avatar of the sender (in outgoing folders of the first
// recipient), the name, the date, the unread dot, the star, the reply and draft marks,
// the subject with the paper clip and the conversation count, two lines of snippet, up
// to three attachment chips with "+N", and a draft's schedule chip. 16 left and right,
// 12 above and below; tinted accentSoft when selected.
//
// Taps and long presses (also a right click) are reported; a tap on the avatar starts or
// changes the selection. Sender-supplied texts are shown as plain text.
//
// The row's base (MailRowFrame) works out what the row shows, draws the tint and the
// avatar and takes the taps; only the texts, the marks and the chips are made here.
MailRowFrame {
    id: row
    /// A MessageSummary.
    required message

    styles: MailRowStyles
    texts: [whoText, subjectText, snippetText, dateLabel, unreadDot]

    implicitWidth: 392
    implicitHeight: content.y + content.height + 12

    Accessible.role: Accessible.Button
    Accessible.name: who + ". " + subject + (unread ? ". " + I18n.l.mailUnreadMark : "")
    Accessible.selectable: selecting
    Accessible.selected: selecting && selected
    Accessible.onPressAction: row.tapped()

    // The marks few rows show (selection, star, reply and draft marks, paper clip, count)
    // sit in one part made only for the rows that show any of them; inside it each mark
    // is made only when it shows. An unmade part costs about as much as a binding or two,
    // so a row without marks pays for one rather than four.
    Loader {
        id: marks
        active: row.hasMarks
        sourceComponent: Item {
            // What the texts leave free for the marks beside them.
            readonly property real starWidth: star.active ? star.width + 4 : 0
            readonly property real leadWidth: leading.active ? leading.width + 6 : 0
            readonly property real trailWidth: trailing.active ? trailing.width + 6 : 0
            Loader {
                x: 16
                y: 12
                width: 40
                height: 40
                active: row.selected
                sourceComponent: Rectangle {
                    objectName: "selectedMark"
                    radius: 20
                    color: AppColors.accent
                    AppIcon {
                        anchors.centerIn: parent
                        name: "check_rounded"
                        size: 22
                        color: AppColors.onAccent
                    }
                }
            }
            Loader {
                id: star
                x: row.width - 16 - width
                y: content.y + Math.round((whoText.height - height) / 2)
                active: row.starred
                sourceComponent: AppIcon {
                    objectName: "star"
                    name: "star_rounded"
                    size: 16
                    color: AppColors.warning
                }
            }
            Loader {
                id: leading
                x: content.x
                y: content.y + subjectText.y + Math.round((subjectText.height - height) / 2)
                active: row.answered || row.draft
                sourceComponent: Row {
                    spacing: 4
                    AppIcon {
                        objectName: "answered"
                        visible: row.answered
                        anchors.verticalCenter: parent.verticalCenter
                        name: "reply_rounded"
                        size: 16
                        color: AppColors.textMuted
                    }
                    StyledText {
                        objectName: "draftMark"
                        visible: row.draft
                        anchors.verticalCenter: parent.verticalCenter
                        textStyle: MailRowStyles.draftMark
                        text: I18n.l.mailDraftMark
                    }
                }
            }
            Loader {
                id: trailing
                x: row.width - 16 - width
                y: content.y + subjectText.y + Math.round((subjectText.height - height) / 2)
                active: row.showsClip || row.threadCount > 1
                sourceComponent: Row {
                    spacing: 4
                    AppIcon {
                        objectName: "clip"
                        visible: row.showsClip
                        anchors.verticalCenter: parent.verticalCenter
                        name: "attach_file_rounded"
                        size: 16
                        color: AppColors.textMuted
                    }
                    UnreadBadge {
                        objectName: "threadCount"
                        anchors.verticalCenter: parent.verticalCenter
                        count: row.threadCount > 1 ? row.threadCount : 0
                        tone: "neutral"
                    }
                }
            }
        }
    }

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
            x: marks.item ? marks.item.leadWidth : 0
            width: Math.max(0, content.width - x - (marks.item ? marks.item.trailWidth : 0))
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

        // An inactive Loader keeps the height of the item it last made (a reused row
        // that showed chips or a schedule before): hidden, the column leaves it out.
        Loader {
            width: parent.width
            active: row.chipCount > 0
            visible: active
            sourceComponent: Flickable {
                id: chipsFlick
                objectName: "chips"
                // Whether the row has a listener for its chips, asked once for all of them.
                readonly property bool listened: ViewLogic.hasHandler(row, "attachmentTapped")
                height: 8 + chipRow.height
                topMargin: 8
                contentWidth: chipRow.width
                contentHeight: chipRow.height
                flickableDirection: Flickable.HorizontalFlick
                interactive: contentWidth > width
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                Row {
                    id: chipRow
                    spacing: 8
                    Repeater {
                        model: row.chips
                        // The chip paints its outline and badge; the texts and
                        // the spinner are its only parts.
                        MailFileChip {
                            id: chip
                            required property var modelData
                            required property int index
                            objectName: "chip" + index
                            attachment: modelData
                            attachmentKey: row.chipKey(index)
                            busy: row.openingKeys.indexOf(attachmentKey) >= 0
                            // Inert without a listener and while selecting. The
                            // listener is asked for only by rows that show chips.
                            enabled: !row.selecting && chipsFlick.listened
                            onTapped: row.attachmentTapped(attachment)
                            Accessible.role: Accessible.Button
                            Accessible.name: fullName
                            Accessible.onPressAction: if (chip.tappable) chip.tapped()

                            // Centred on the badge, whose centre is 22 from the chip's
                            // left and on its middle.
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
                            Loader {
                                x: 14
                                y: 14
                                active: chip.busy
                                sourceComponent: SovraSpinner {
                                    objectName: "busySpinner"
                                    width: 16
                                    height: 16
                                    color: "#FFFFFF"
                                }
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
                    }
                    // Made only with files beyond the chips: a styled text costs
                    // several unmade parts.
                    Loader {
                        anchors.verticalCenter: parent.verticalCenter
                        active: row.moreFiles > 0
                        sourceComponent: Text {
                            objectName: "moreFiles"
                            textFormat: Text.PlainText
                            font: MailRowStyles.moreFilesFont
                            color: MailRowStyles.moreFilesColor
                            lineHeightMode: Text.FixedHeight
                            lineHeight: MailRowStyles.moreFilesLine
                            text: "+" + row.moreFiles
                        }
                    }
                }
            }
        }

        Loader {
            active: !!row.scheduled
            visible: active
            sourceComponent: Item {
                objectName: "scheduleChip"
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
        x: content.x + content.width - (marks.item ? marks.item.starWidth : 0) - width
        y: content.y + Math.ceil(whoText.height / 2) - Math.ceil(height / 2)
        textFormat: Text.PlainText
        lineHeightMode: Text.FixedHeight
        text: row.dateText
    }
}
