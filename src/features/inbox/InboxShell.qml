import QtQuick
import Sovra
import Sovra.Inbox
import Sovra.People

// Stand-in for the mailbox shell: names where the user stands (the inbox of the active
// address) and lets them sign out.
Rectangle {
    id: shell
    objectName: "inboxShell"
    color: AppColors.background

    SessionModel { id: session }
    readonly property string email: session.activeEmail
    readonly property string name: session.accountName

    Column {
        anchors.centerIn: parent
        width: Math.min(360, shell.width - 48)
        spacing: 12

        PersonAvatar {
            anchors.horizontalCenter: parent.horizontalCenter
            size: 64
            name: shell.name !== "" ? shell.name : shell.email
            email: shell.email
        }
        StyledText {
            objectName: "title"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textStyle: AppTypography.sectionTitle
            text: I18n.l.folderInbox
        }
        StyledText {
            objectName: "address"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textStyle: AppTypography.bodyMuted
            text: shell.email
            elide: Text.ElideMiddle
        }
        Item { width: 1; height: 8 }
        SovraOutlinedButton {
            objectName: "signOut"
            anchors.horizontalCenter: parent.horizontalCenter
            text: I18n.l.settingsSignOut
            iconName: "logout_rounded"
            onClicked: session.signOut()
        }
    }
}
