import QtQuick
import Sovra
import Sovra.People

// One person of the chat list or the directory: the avatar (40), the name in rowTitle, a
// second line in rowSubtitle and, for unread chat messages, an accent badge.
Item {
    id: row
    property string name: ""
    property string email: ""
    property string subtitle: ""
    property int unread: 0

    implicitWidth: 360
    implicitHeight: 64
    Accessible.role: Accessible.ListItem
    Accessible.name: name

    PersonAvatar {
        id: avatar
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        size: 40
        width: 40
        height: 40
        name: row.name
        email: row.email
    }
    Column {
        x: avatar.x + avatar.width + 12
        width: badge.x - x - 8
        anchors.verticalCenter: parent.verticalCenter
        StyledText {
            objectName: "name"
            width: parent.width
            textStyle: AppTypography.rowTitle
            text: row.name
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        StyledText {
            objectName: "subtitle"
            visible: row.subtitle !== ""
            width: parent.width
            textStyle: AppTypography.rowSubtitle
            text: row.subtitle
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
    UnreadBadge {
        id: badge
        objectName: "unreadBadge"
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        count: row.unread
        tone: "accent"
    }
    AppDivider {
        anchors.bottom: parent.bottom
        width: parent.width
        indent: avatar.x + avatar.width + 12
    }
}
