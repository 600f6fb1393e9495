import QtQuick
import Sovra
import Sovra.People
import Sovra.Contacts

// One member of the staff directory: the avatar (44), the label, and the position with the
// address (or the bare address). Every row but the user's own has a chat button and a write
// button.
Item {
    id: row
    /// The row of the directory's model (DirectoryRow).
    property directoryRow info

    /// The chat button: the conversation with `peer` (a ChatPeer) is wanted.
    signal threadRequested(var peer)
    /// The write button: a new e-mail to `address` is wanted.
    signal writeRequested(string address)

    readonly property bool mine: info.isMe

    implicitWidth: 360
    implicitHeight: 68
    Accessible.role: Accessible.ListItem
    Accessible.name: info.title

    PersonAvatar {
        id: avatar
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        size: 44
        width: 44
        height: 44
        name: row.info.title
        email: row.info.email
    }
    Column {
        x: avatar.x + avatar.width + 12
        width: (buttons.visible ? buttons.x - 4 : row.width - 16) - x
        anchors.verticalCenter: parent.verticalCenter
        StyledText {
            objectName: "title"
            width: parent.width
            textStyle: AppTypography.adjust(AppTypography.rowTitle, { weight: 600 })
            text: row.info.title
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        StyledText {
            objectName: "subtitle"
            width: parent.width
            textStyle: AppTypography.rowSubtitle
            text: row.info.subtitle
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
    Row {
        id: buttons
        objectName: "staffButtons"
        visible: !row.mine
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        SovraIconButton {
            objectName: "chatButton"
            iconName: "forum_outlined"
            iconColor: AppColors.textSecondary
            tooltip: I18n.l.dirChat
            onClicked: row.threadRequested(row.info.peer)
        }
        SovraIconButton {
            objectName: "writeButton"
            iconName: "edit_outlined"
            iconColor: AppColors.textSecondary
            tooltip: I18n.l.dirWriteMail
            onClicked: row.writeRequested(row.info.email)
        }
    }
}
