import QtQuick
import Sovra
import Sovra.Mail

// The marks few mail rows show: the selection's check over the avatar, the star after the
// date, the reply and draft marks before the subject, the paper clip and the conversation
// count after it. The row makes this part only while it shows one of them, and inside it
// each mark is made only when it shows.
Item {
    id: marks
    required property MailRowFrame row
    // The row's texts: the name's and the subject's lines place the marks beside them.
    readonly property Item whoText: row.whoText
    readonly property Item subjectText: row.subjectText
    readonly property real textTop: whoText && whoText.parent ? whoText.parent.y : 12
    readonly property real subjectTop: textTop + (subjectText ? subjectText.y : 0)
    readonly property real subjectHeight: subjectText ? subjectText.height : 0

    // What the texts leave free for the marks beside them.
    readonly property real starWidth: star.active ? star.width + 4 : 0
    readonly property real leadWidth: leading.active ? leading.width + 6 : 0
    readonly property real trailWidth: trailing.active ? trailing.width + 6 : 0

    Loader {
        x: 16
        y: 12
        width: 40
        height: 40
        active: marks.row.selected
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
        x: marks.row.width - 16 - width
        y: marks.textTop + Math.round(((marks.whoText ? marks.whoText.height : 0) - height) / 2)
        active: marks.row.starred
        sourceComponent: AppIcon {
            objectName: "star"
            name: "star_rounded"
            size: 16
            color: AppColors.warning
        }
    }
    Loader {
        id: leading
        x: 68
        y: marks.subjectTop + Math.round((marks.subjectHeight - height) / 2)
        active: marks.row.answered || marks.row.draft
        sourceComponent: Row {
            spacing: 4
            AppIcon {
                objectName: "answered"
                visible: marks.row.answered
                anchors.verticalCenter: parent.verticalCenter
                name: "reply_rounded"
                size: 16
                color: AppColors.textMuted
            }
            StyledText {
                objectName: "draftMark"
                visible: marks.row.draft
                anchors.verticalCenter: parent.verticalCenter
                textStyle: MailRowStyles.draftMark
                text: I18n.l.mailDraftMark
            }
        }
    }
    Loader {
        id: trailing
        x: marks.row.width - 16 - width
        y: marks.subjectTop + Math.round((marks.subjectHeight - height) / 2)
        active: marks.row.showsClip || marks.row.threadCount > 1
        sourceComponent: Row {
            spacing: 4
            AppIcon {
                objectName: "clip"
                visible: marks.row.showsClip
                anchors.verticalCenter: parent.verticalCenter
                name: "attach_file_rounded"
                size: 16
                color: AppColors.textMuted
            }
            UnreadBadge {
                objectName: "threadCount"
                anchors.verticalCenter: parent.verticalCenter
                count: marks.row.threadCount > 1 ? marks.row.threadCount : 0
                tone: "neutral"
            }
        }
    }
}
