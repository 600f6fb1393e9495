import QtQuick
import Sovra
import Sovra.Inbox
import Sovra.Mail
import Sovra.People

// Stand-in for the mailbox shell: a bar naming where the user stands (the inbox of the
// active address) with the sign-out, and the inbox's mail list below it, in a 392-pixel
// column on wide windows. Opening a message comes with the reader.
Rectangle {
    id: shell
    objectName: "inboxShell"
    color: AppColors.background

    SessionModel { id: session }
    readonly property string email: session.activeEmail
    readonly property string name: session.accountName
    readonly property bool wide: width >= 1000

    Item {
        id: bar
        width: shell.wide ? 392 : parent.width
        height: 64

        PersonAvatar {
            id: avatar
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            size: 36
            width: 36
            height: 36
            name: shell.name !== "" ? shell.name : shell.email
            email: shell.email
        }
        Column {
            x: avatar.x + avatar.width + 12
            width: signOut.x - x - 8
            anchors.verticalCenter: parent.verticalCenter
            StyledText {
                objectName: "title"
                width: parent.width
                textStyle: AppTypography.navTitle
                text: I18n.l.folderInbox
                elide: Text.ElideRight
            }
            StyledText {
                objectName: "address"
                width: parent.width
                textStyle: AppTypography.rowSubtitle
                text: shell.email
                elide: Text.ElideMiddle
            }
        }
        SovraIconButton {
            id: signOut
            objectName: "signOut"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            iconName: "logout_rounded"
            tooltip: I18n.l.settingsSignOut
            onClicked: session.signOut()
        }
        AppDivider {
            anchors.bottom: parent.bottom
            width: parent.width
        }
    }

    MailListScreen {
        id: list
        objectName: "inboxList"
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: bar.width
        folder: "inbox"
        focus: true
    }

    Rectangle {
        visible: shell.wide
        x: bar.width
        width: 1
        height: parent.height
        color: AppColors.border
    }
    Item {
        visible: shell.wide
        x: bar.width + 1
        width: parent.width - x
        height: parent.height
        AppIcon {
            anchors.centerIn: parent
            name: "mail_outline_rounded"
            size: 56
            color: AppColors.border
        }
    }
}
