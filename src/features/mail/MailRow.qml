import QtQuick
import Sovra
import Sovra.Mail
import Sovra.People
import Sovra.Scheduled

// One message of a mail list: the avatar of the sender (in outgoing folders of the first
// recipient), the name, the date, the unread dot, the star, the reply and draft marks,
// the subject with the paper clip and the conversation count, two lines of snippet, up
// to three attachment chips with "+N", and a draft's schedule chip. 16 left and right,
// 12 above and below; tinted accentSoft when selected.
//
// Taps and long presses (also a right click) are reported; a tap on the avatar starts or
// changes the selection. Sender-supplied texts are shown as plain text.
Item {
    id: row
    /// A MessageSummary.
    required property var message
    /// The short date (formatListDate) as the list's model gives it.
    property string dateText: ""
    /// Sent or drafts: name the recipients.
    property bool outgoing: false
    property bool selected: false
    property bool selecting: false
    /// A draft's ScheduledMessage, or null.
    property var scheduled: null
    /// Keys ("{folder id}:{uid}:{attachment id}") of the attachments being opened.
    property var openingKeys: []
    /// The keyboard's current row of a focused list.
    property bool highlighted: false
    signal tapped()
    signal longPressed()
    signal attachmentTapped(var attachment)

    readonly property var info: MailRowLogic.describe(message, outgoing)
    readonly property bool unread: !!message && message.isUnread
    readonly property string who: info.who !== "" ? info.who
                                  : outgoing ? I18n.l.mailNoRecipient : I18n.l.mailUnknownSender
    readonly property string subject: info.subject !== "" ? info.subject : I18n.l.notifyNoSubject
    // Chips are inert without a listener and while selecting.
    property bool _chipListener: false
    Component.onCompleted: _chipListener = ViewLogic.hasHandler(row, "attachmentTapped")

    implicitWidth: 392
    implicitHeight: content.y + content.height + 12

    Accessible.role: Accessible.Button
    Accessible.name: who + ". " + subject + (unread ? ". " + I18n.l.mailUnreadMark : "")
    Accessible.selectable: selecting
    Accessible.selected: selecting && selected
    Accessible.onPressAction: row.tapped()

    Rectangle {
        anchors.fill: parent
        color: row.selected ? AppColors.accentSoft : "transparent"
        Ink {
            hovered: tapArea.containsMouse
            pressed: tapArea.pressed
            focused: row.highlighted
        }
    }
    MouseArea {
        id: tapArea
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: (mouse) => {
            if (mouse.button === Qt.RightButton)
                row.longPressed()
            else
                row.tapped()
        }
        onPressAndHold: (mouse) => {
            if (mouse.button === Qt.LeftButton)
                row.longPressed()
        }
    }

    Item {
        id: leading
        objectName: "leading"
        x: 16
        y: 12
        width: 40
        height: 40
        Rectangle {
            objectName: "selectedMark"
            anchors.fill: parent
            visible: row.selected
            radius: 20
            color: AppColors.accent
            AppIcon {
                anchors.centerIn: parent
                name: "check_rounded"
                size: 22
                color: AppColors.onAccent
            }
        }
        PersonAvatar {
            objectName: "avatar"
            anchors.fill: parent
            visible: !row.selected
            size: 40
            name: row.who
            email: row.info.address !== "" ? row.info.address : row.who
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: row.selecting ? row.tapped() : row.longPressed()
        }
    }

    Column {
        id: content
        x: 16 + 40 + 12
        y: 12
        width: row.width - x - 16
        spacing: 2

        Item {
            id: firstLine
            width: parent.width
            height: whoText.height
            Rectangle {
                objectName: "unreadDot"
                visible: row.unread
                width: 8
                height: 8
                radius: 4
                anchors.verticalCenter: parent.verticalCenter
                color: AppColors.accent
            }
            StyledText {
                id: whoText
                objectName: "who"
                x: row.unread ? 14 : 0
                width: Math.max(0, dateLabel.x - x - 8)
                textStyle: row.unread ? MailRowStyles.senderUnread : MailRowStyles.senderRead
                text: row.who
                elide: Text.ElideRight
            }
            StyledText {
                id: dateLabel
                objectName: "date"
                anchors.right: star.visible ? star.left : parent.right
                anchors.rightMargin: star.visible ? 4 : 0
                anchors.verticalCenter: parent.verticalCenter
                textStyle: MailRowStyles.time
                text: row.dateText
            }
            AppIcon {
                id: star
                objectName: "star"
                visible: !!row.message && row.message.isStarred
                width: visible ? size : 0
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                name: "star_rounded"
                size: 16
                color: AppColors.warning
            }
        }

        Item {
            id: subjectLine
            width: parent.width
            height: subjectText.height
            AppIcon {
                id: answered
                objectName: "answered"
                visible: !!row.message && row.message.isAnswered
                anchors.verticalCenter: parent.verticalCenter
                name: "reply_rounded"
                size: 16
                color: AppColors.textMuted
            }
            StyledText {
                id: draftMark
                objectName: "draftMark"
                visible: !!row.message && row.message.isDraft
                x: answered.visible ? 20 : 0
                textStyle: MailRowStyles.draftMark
                text: I18n.l.mailDraftMark
            }
            StyledText {
                id: subjectText
                objectName: "subject"
                x: draftMark.visible ? draftMark.x + draftMark.width + 6 : answered.visible ? 20 : 0
                width: Math.max(0, parent.width - x - (trailing.width > 0 ? trailing.width + 6 : 0))
                textStyle: row.unread ? MailRowStyles.subjectUnread : MailRowStyles.subjectRead
                text: row.subject
                elide: Text.ElideRight
            }
            Row {
                id: trailing
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                AppIcon {
                    objectName: "clip"
                    visible: row.info.showsClip
                    anchors.verticalCenter: parent.verticalCenter
                    name: "attach_file_rounded"
                    size: 16
                    color: AppColors.textMuted
                }
                UnreadBadge {
                    objectName: "threadCount"
                    anchors.verticalCenter: parent.verticalCenter
                    count: row.message && row.message.threadCount > 1 ? row.message.threadCount : 0
                    tone: "neutral"
                }
            }
        }

        StyledText {
            objectName: "snippet"
            visible: row.info.snippet !== ""
            width: parent.width
            textStyle: MailRowStyles.snippet
            text: row.info.snippet
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }

        Item {
            objectName: "chips"
            visible: row.info.chips.length > 0
            width: parent.width
            height: visible ? 8 + chipsFlick.height : 0
            Flickable {
                id: chipsFlick
                y: 8
                width: parent.width
                height: chipRow.height
                contentWidth: chipRow.width
                flickableDirection: Flickable.HorizontalFlick
                interactive: contentWidth > width
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                Row {
                    id: chipRow
                    spacing: 8
                    Repeater {
                        model: row.info.chips
                        AttachmentChip {
                            required property var modelData
                            required property int index
                            objectName: "chip" + index
                            attachment: modelData
                            attachmentKey: row.info.chipKeys[index]
                            busy: row.openingKeys.indexOf(attachmentKey) >= 0
                            enabled: row._chipListener && !row.selecting
                            onTapped: row.attachmentTapped(attachment)
                        }
                    }
                    StyledText {
                        objectName: "moreFiles"
                        visible: row.info.moreFiles > 0
                        anchors.verticalCenter: parent.verticalCenter
                        textStyle: MailRowStyles.moreFiles
                        text: "+" + row.info.moreFiles
                    }
                }
            }
        }

        Item {
            objectName: "scheduleChip"
            visible: !!row.scheduled
            width: parent.width
            height: visible ? 6 + chipLoader.height : 0
            Loader {
                id: chipLoader
                y: 6
                active: !!row.scheduled
                sourceComponent: ScheduleChip {
                    message: row.scheduled
                    timeOnly: false
                }
            }
        }
    }
}
