import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.People

// Another message of the conversation: sender (bold while unread), snippet and date.
T.AbstractButton {
    id: row
    objectName: "threadRow"
    required property threadEntry entry
    required property string dateText
    signal activated()

    readonly property bool hasSender: entry.from !== undefined && entry.from !== null

    implicitHeight: 64
    Accessible.role: Accessible.Button
    Accessible.name: (hasSender ? String(entry.from.display) : "—") + ", " + dateText
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    onClicked: activated()

    Ink {
        hovered: row.hovered
        pressed: row.down
        focused: row.visualFocus
    }

    PersonAvatar {
        id: avatar
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        size: 32
        width: 32
        height: 32
        name: row.hasSender ? String(row.entry.from.display) : "?"
        email: row.hasSender ? String(row.entry.from.email) : "?"
    }
    Column {
        x: avatar.x + avatar.width + 12
        width: row.width - x - 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3
        Item {
            width: parent.width
            height: senderText.implicitHeight
            StyledText {
                id: senderText
                width: parent.width - dateLabel.implicitWidth - 8
                textStyle: AppTypography.sender(row.entry.isUnread)
                text: row.hasSender ? String(row.entry.from.display) : "—"
                elide: Text.ElideRight
            }
            StyledText {
                id: dateLabel
                anchors.right: parent.right
                anchors.verticalCenter: senderText.verticalCenter
                textStyle: AppTypography.meta
                text: row.dateText
            }
        }
        StyledText {
            width: parent.width
            textStyle: AppTypography.preview
            text: String(row.entry.snippet)
            elide: Text.ElideRight
        }
    }
    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
