import QtQuick
import Sovra
import Sovra.People
import Sovra.Scheduled

// One scheduled send: the avatar of the first recipient, the name line, the subject (muted
// when the draft is gone), up to two lines of snippet, the chips (the planned time and
// "Not sent" for a failed send with a time, else one chip) and the failure text. One
// element for assistive technology, a button when it can be tapped (not while sending).
Item {
    id: row
    property scheduledMessage message
    // Follow the interface language: I18n.l notifies with it.
    readonly property scheduledRowText texts: Scheduling.row(message, I18n.l)
    readonly property bool tappable: texts.tappable
    signal tapped()

    implicitHeight: Math.max(avatar.height, column.implicitHeight) + 24
    activeFocusOnTab: tappable
    Accessible.role: tappable ? Accessible.Button : Accessible.StaticText
    Accessible.name: texts.accessibleName
    Accessible.onPressAction: if (row.tappable) row.tapped()
    Keys.onReturnPressed: if (row.tappable) row.tapped()
    Keys.onEnterPressed: if (row.tappable) row.tapped()
    Keys.onSpacePressed: if (row.tappable) row.tapped()
    // The list moves between the rows (ListKeys).

    Rectangle {
        anchors.fill: parent
        color: AppColors.text
        opacity: row.activeFocus ? 0.08 : hover.hovered && row.tappable ? 0.04 : 0
    }
    Rectangle {
        objectName: "focusRing"
        visible: row.activeFocus
        anchors.fill: parent
        color: "transparent"
        border.width: Theme.focusRingWidth
        border.color: Theme.focusRing
    }
    HoverHandler { id: hover; enabled: row.tappable; cursorShape: Qt.PointingHandCursor }
    TapHandler { enabled: row.tappable; onTapped: row.tapped() }

    PersonAvatar {
        id: avatar
        x: 16
        y: 12
        size: 44
        width: 44
        height: 44
        name: row.texts.nameLine
        email: row.texts.avatarAddress
    }
    Column {
        id: column
        x: avatar.x + avatar.width + 12
        y: 12
        width: row.width - x - 16
        spacing: 2
        StyledText {
            objectName: "nameLine"
            width: parent.width
            textStyle: AppTypography.listSender(false)
            text: row.texts.nameLine
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        StyledText {
            objectName: "subjectLine"
            width: parent.width
            textStyle: row.texts.subjectMuted ? AppTypography.adjust(AppTypography.listSubject(false), { color: AppColors.textMuted })
                                              : AppTypography.listSubject(false)
            text: row.texts.subjectLine
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        StyledText {
            objectName: "snippet"
            visible: text !== ""
            width: parent.width
            textStyle: AppTypography.listSnippet
            text: row.texts.snippet
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: 2
        }
        Item { width: 1; height: 4 }
        Flow {
            width: parent.width
            spacing: 6
            Repeater {
                model: row.texts.chips
                delegate: ScheduleChip {
                    // The chip shows the planned time only.
                    required property bool modelData
                    objectName: modelData ? "chipTime" : "chip"
                    message: row.message
                    timeOnly: modelData
                }
            }
        }
        StyledText {
            objectName: "errorText"
            visible: text !== ""
            width: parent.width
            topPadding: 4
            textStyle: AppTypography.adjust(AppTypography.meta, { color: AppColors.danger })
            text: row.texts.errorText
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: 3
        }
    }
    AppDivider { anchors.bottom: parent.bottom; x: column.x; width: row.width - x }
}
