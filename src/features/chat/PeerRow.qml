import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.People
import Sovra.Chat

// One colleague of the chat list: the avatar (48), the name with the time of the last
// message, and the second line (the last message, else "Manager", the position or the
// address) with the unread badge. Unread rows show the name in the unread weight and the
// second line in the subject style. A tap, Space or Enter asks for the conversation.
T.AbstractButton {
    id: row
    property chatListRow info
    readonly property bool unread: info.unread

    signal threadRequested(var peer)

    implicitWidth: 360
    implicitHeight: 72
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.ListItem
    Accessible.name: info.label
    onClicked: row.threadRequested(row.info.peer)

    background: Ink {
        hovered: row.hovered
        pressed: row.down
        focused: row.visualFocus
    }
    contentItem: Item {}
    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    PersonAvatar {
        id: avatar
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        size: 48
        width: 48
        height: 48
        name: row.info.label
        email: row.info.email
    }
    Item {
        id: texts
        x: avatar.x + avatar.width + 12
        width: row.width - x - 16
        height: nameLine.height + 4 + secondLine.height
        anchors.verticalCenter: parent.verticalCenter

        Item {
            id: nameLine
            width: parent.width
            height: Math.max(name.implicitHeight, time.implicitHeight)
            StyledText {
                id: name
                objectName: "name"
                width: Math.min(implicitWidth, parent.width - (time.visible ? time.implicitWidth + 8 : 0))
                anchors.verticalCenter: parent.verticalCenter
                textStyle: AppTypography.listSender(row.unread)
                text: row.info.label
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            StyledText {
                id: time
                objectName: "time"
                visible: text !== ""
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                textStyle: AppTypography.listTime
                text: row.info.time
            }
        }
        Item {
            id: secondLine
            y: nameLine.height + 4
            width: parent.width
            height: Math.max(preview.implicitHeight, badge.height)
            StyledText {
                id: preview
                objectName: "preview"
                width: parent.width - (badge.visible ? badge.width + 8 : 0)
                anchors.verticalCenter: parent.verticalCenter
                textStyle: row.unread ? AppTypography.listSubject(true) : AppTypography.listSnippet
                text: row.info.preview
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            UnreadBadge {
                id: badge
                objectName: "unreadBadge"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                count: row.info.unreadCount
                tone: "accent"
                active: false
            }
        }
    }
    AppDivider {
        anchors.bottom: parent.bottom
        width: parent.width
        indent: texts.x
    }
}
